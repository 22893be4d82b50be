/*
 * Decodes one text through DecodeTCON, passing a named variable, and prints the result as UTF-8.
 */
#include <iostream>

#include "cli/cli_host.h"

namespace tavrix::cli {

int tconCommand(HostPlatform& host, const std::string& text) {
    Tavrix control(host.platform());
    Text consumed = fromUtf8(text);
    std::cout << toUtf8(control.DecodeTCON(consumed)) << '\n';
    return kOk;
}

}  // namespace tavrix::cli
