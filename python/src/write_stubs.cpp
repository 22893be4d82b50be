// Writes the type stubs of the extension module, tavrix/_tavrix.pyi.
#include <fstream>
#include <iostream>

#include "member_docs.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_stubs OUTPUT\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary);
    out << tavrix::python::stubText();
    return out.good() ? 0 : 1;
}
