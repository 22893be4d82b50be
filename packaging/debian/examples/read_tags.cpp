// Reads the ID3v1 tag of a file through one Tavrix control and prints its
// song and artist, one line each:
//   read_tags FILE
#include <iostream>

#include <tavrix/linux_platform.h>
#include <tavrix/tavrix.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: read_tags FILE\n";
        return 2;
    }
    tavrix::linux_platform::LinuxPlatform platform;
    tavrix::Tavrix control(platform.platform());
    control.InitProperties();
    // The control's texts are UTF-16; the command line's are UTF-8.
    control.put_Filename(tavrix::fromUtf8(argv[1]));
    try {
        control.Read();
    } catch (const tavrix::RuntimeError& e) {
        std::cerr << "Error " << e.number() << ": " << e.description() << "\n";
        return 1;
    }
    std::cout << tavrix::toUtf8(control.get_Song()) << "\n" << tavrix::toUtf8(control.get_Artist()) << "\n";
    return 0;
}
