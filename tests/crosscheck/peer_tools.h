#pragma once
// The peer tools that tests run (taggers, encoders, mutagen), and what a test
// does when one is missing: a developer's partial machine skips the test;
// ./test, which installs them all (scripts/install-deps test), sets
// TAVRIX_REQUIRE_PEERS=1 and fails it, naming the tool.
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "support/process_runner.h"

namespace tavrix::test {

inline constexpr const char* kPython = "/usr/bin/python3";  // Debian's, with python3-mutagen

inline bool peersRequired() {
    const char* required = std::getenv("TAVRIX_REQUIRE_PEERS");
    return required && std::string(required) == "1";
}

inline bool haveMutagen() {
    return haveProgram(kPython) && runProcess({kPython, "-c", "import mutagen"}).status == 0;
}

// The first of the programs that is not installed, or nothing.
inline std::string missingProgram(std::initializer_list<const char*> programs) {
    for (const char* program : programs)
        if (!haveProgram(program)) return program;
    return {};
}

inline std::string missingPeerMessage(const std::string& missing) {
    return "peer tool not installed: " + missing +
           (peersRequired() ? " (TAVRIX_REQUIRE_PEERS=1; scripts/install-deps test installs it)" : "");
}

}  // namespace tavrix::test

// Skips the test, or fails it under TAVRIX_REQUIRE_PEERS=1, when `missing`
// (the name of a missing tool, empty when none is) is not empty.
#define TAVRIX_REQUIRE_PEER(missing)                                                          \
    do {                                                                                      \
        if (const std::string missing_peer_ = (missing); !missing_peer_.empty()) {            \
            if (::tavrix::test::peersRequired()) FAIL() << ::tavrix::test::missingPeerMessage(missing_peer_); \
            GTEST_SKIP() << ::tavrix::test::missingPeerMessage(missing_peer_);                \
        }                                                                                     \
    } while (false)
