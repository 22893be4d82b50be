/*
 * Prints the control's type library as IDL text and returns kOk.
 */
#include <iostream>

#include "automation/idl_printer.h"
#include "cli/cli_host.h"

namespace tavrix::cli {

int typelibCommand() {
    std::cout << typelib::printIdl(typelib::tavrixTypeLibrary());
    return kOk;
}

}  // namespace tavrix::cli
