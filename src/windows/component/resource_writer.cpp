// Writes, at build time, the component's resources that come from the core:
// the toolbox picture as a 24-bit bitmap file, and the assembly manifest
// through which programs create the control without its registration.
//   tavrix_component_resources TOOLBOX.bmp KoratelTavrix3.X.manifest
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "automation/type_library.h"
#include "control/design_look.h"

namespace {

using namespace tavrix;

// Low byte first, whatever the byte order of the machine that builds: 0x1234 becomes 34 12.
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Low half first, so that put16's order carries on across all four bytes: 3780, which is 0x0EC4,
// becomes C4 0E 00 00.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

// A bottom-up 24-bit BMP, each row padded to four bytes.
std::vector<std::uint8_t> bitmapFile(const Picture& picture) {
    const int w = picture.widthPixels(), h = picture.heightPixels();
    const std::vector<std::uint8_t> rgba = picture.rgbaPixels();
    // Three bytes a pixel, rounded up to a multiple of four: a width of 17 gives 51, plus 3 is 54,
    // and clearing the low two bits leaves 52. A width of 16 gives 48 and needs no padding.
    const std::uint32_t stride = (static_cast<std::uint32_t>(w) * 3 + 3) & ~3u;
    const std::uint32_t imageSize = stride * static_cast<std::uint32_t>(h);
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // The size of the whole file: a 14-byte file header, a 40-byte info header and the rows. A 16
    // by 16 picture gives 54 + 768 = 822.
    put32(out, 14 + 40 + imageSize);
    put32(out, 0);
    // The pixels follow the two headers directly, since a 24-bit bitmap needs no colour table.
    put32(out, 14 + 40);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(w));
    // A positive height declares the rows bottom-up, so the loop below has to start with the
    // picture's last row.
    put32(out, static_cast<std::uint32_t>(h));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0);  // BI_RGB
    put32(out, imageSize);
    put32(out, 3780);  // 96 pixels per inch
    put32(out, 3780);
    put32(out, 0);
    put32(out, 0);
    for (int y = h - 1; y >= 0; --y) {
        std::uint32_t written = 0;
        for (int x = 0; x < w; ++x, written += 3) {
            const std::size_t i = (static_cast<std::size_t>(y) * w + x) * 4;
            // The source holds red, green, blue, alpha, while the file wants blue, green, red.
            // Alpha is dropped, so a transparent pixel shows whatever colour it carries.
            out.push_back(rgba[i + 2]);
            out.push_back(rgba[i + 1]);
            out.push_back(rgba[i]);
        }
        // With a width of 17, written stands at 51 here and one zero byte brings the row to 52.
        for (; written < stride; ++written) out.push_back(0);
    }
    return out;
}

// Built by appends: GCC 12's inlined operator+ draws a false overlap warning.
std::string braced(std::string_view guid) {
    std::string text;
    text.reserve(guid.size() + 2);
    text += '{';
    text += guid;
    text += '}';
    return text;
}

std::string assemblyManifest() {
    using namespace typelib;
    const TypeLibrary& lib = tavrixTypeLibrary();
    // Taken from this tool's own pointer size, so the tool has to be built for the same platform
    // as the component whose manifest it writes.
    const std::string architecture = sizeof(void*) == 8 ? "amd64" : "x86";
    const std::string libid = braced(lib.library.guid);
    const std::string version =
        std::to_string(lib.library.version.major) + "." + std::to_string(lib.library.version.minor);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<assembly xmlns=\"urn:schemas-microsoft-com:asm.v1\" manifestVersion=\"1.0\">\n"
           "  <assemblyIdentity type=\"win32\" name=\"KoratelTavrix3.X\" version=\"3.0.0.2\" "
           "processorArchitecture=\"" + architecture + "\"/>\n"
           "  <file name=\"KoratelTavrix3.ocx\">\n"
           "    <comClass clsid=\"" + braced(typeInfo(lib, TypeKind::CoClass).guid) +
           "\" threadingModel=\"Apartment\" progid=\"KoratelTavrix3.Tavrix\" tlbid=\"" + libid +
           "\" description=\"Tavrix\"/>\n"
           "    <typelib tlbid=\"" + libid + "\" version=\"" + version + "\" helpdir=\"\"/>\n"
           "  </file>\n"
           "</assembly>\n";
}

// A path that cannot be opened puts the stream into its failed state and the write then does
// nothing, so the one test at the end covers both failures.
bool writeFile(const char* path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

}  // namespace

// Exits with 2 for a wrong number of arguments, 1 when a file cannot be written and 0 otherwise.
// Both resources are built before the first is written, and the manifest is not tried once the
// bitmap has failed.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tavrix_component_resources TOOLBOX.bmp KoratelTavrix3.X.manifest\n");
        return 2;
    }
    const std::vector<std::uint8_t> bitmap = bitmapFile(*toolboxBitmap().picture);
    const std::string manifest = assemblyManifest();
    if (!writeFile(argv[1], bitmap.data(), bitmap.size()) || !writeFile(argv[2], manifest.data(), manifest.size())) {
        std::fprintf(stderr, "tavrix_component_resources: cannot write the resources\n");
        return 1;
    }
    return 0;
}
