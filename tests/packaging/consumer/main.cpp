// A program of a developer who installed libtavrix-dev: reads a file through
// one control and prints its song and artist.
#include <iostream>

#include <tavrix/linux_platform.h>
#include <tavrix/tavrix.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: consumer FILE\n";
        return 2;
    }
    tavrix::linux_platform::LinuxPlatform platform;
    tavrix::Tavrix control(platform.platform());
    control.InitProperties();
    const std::string name = argv[1];
    control.put_Filename(tavrix::Text(name.begin(), name.end()));
    try {
        control.Read();
    } catch (const tavrix::RuntimeError& e) {
        std::cerr << "Error " << e.number() << ": " << e.description() << "\n";
        return 1;
    }
    for (const tavrix::Text& field : {control.get_Song(), control.get_Artist()}) {
        for (char16_t c : field) std::cout << (c < 0x80 ? static_cast<char>(c) : '?');
        std::cout << "\n";
    }
    return 0;
}
