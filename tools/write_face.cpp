// Writes the control's face as a plain-text PPM picture (P3), the form in
// which tests/windows/embedding/control_face.ppm holds it:
//   write_face > tests/windows/embedding/control_face.ppm
#include <cstdio>
#include <vector>

#include "control/design_look.h"

int main() {
    const tavrix::PictureRef face = tavrix::controlFace();
    const std::vector<std::uint8_t> rgba = face->rgbaPixels();
    std::printf("P3\n# The control's face, written by tools/write_face\n%d %d\n255\n", face->widthPixels(),
                face->heightPixels());
    for (int y = 0; y < face->heightPixels(); ++y) {
        for (int x = 0; x < face->widthPixels(); ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * face->widthPixels() + x) * 4;
            std::printf("%s%d %d %d", x ? "  " : "", rgba[i], rgba[i + 1], rgba[i + 2]);
        }
        std::printf("\n");
    }
    return 0;
}
