// Writes the covers of the fixture builder (coverPictures), each under its
// own name, for GraphicsMagick to read at build time:
//   tavrix_write_covers FOLDER
#include <fstream>
#include <string>

#include "fixtures/picture_builder.h"
#include "fixtures/program_arguments.h"

int main(int argc, char** argv) {
    const auto folder = tavrix::fixtures::programArguments(argc, argv, 1, "tavrix_write_covers FOLDER");
    if (!folder) return 2;
    bool written = true;
    for (const tavrix::fixtures::CoverPicture& cover : tavrix::fixtures::coverPictures()) {
        std::ofstream out(folder->front() + "/" + std::string(cover.name), std::ios::binary);
        out.write(reinterpret_cast<const char*>(cover.bytes.data()), static_cast<std::streamsize>(cover.bytes.size()));
        written = written && static_cast<bool>(out);
    }
    return written ? 0 : 1;
}
