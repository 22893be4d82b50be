#pragma once
// The files that a script of this folder writes with mutagen, and the
// manifest.json in which it records what mutagen read from each.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "support/process_runner.h"
#include "support/test_files.h"

namespace tavrix::test {

inline constexpr const char* kPython = "/usr/bin/python3";  // Debian's, with python3-mutagen

inline bool haveMutagen() {
    return haveProgram(kPython) && runProcess({kPython, "-c", "import mutagen"}).status == 0;
}

// Runs the script with its files going into dir; the manifest, or an empty
// one after a failure that is reported.
inline nlohmann::json writePeerFiles(const std::string& script, const ScratchDir& dir) {
    const auto made = runProcess({kPython, TAVRIX_SOURCE_DIR "/tests/crosscheck/" + script, dir.path()});
    if (made.status != 0) {
        ADD_FAILURE() << script << " failed: " << made.err;
        return {};
    }
    std::ifstream in(dir.file("manifest.json"));
    return nlohmann::json::parse(in);
}

// A suite over the files that one script writes, once for all its tests; every
// test is skipped when a peer tool is missing. Suite names the script and
// what is missing: static const char* script(), static std::optional<std::string> missing().
template <class Suite>
class PeerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (const std::optional<std::string> missing = Suite::missing()) {
            skipReason_ = "peer tool not installed: " + *missing;
            return;
        }
        scratch_ = new ScratchDir;
        manifest_ = writePeerFiles(Suite::script(), *scratch_);
    }
    static void TearDownTestSuite() {
        delete scratch_;
        scratch_ = nullptr;
    }
    void SetUp() override {
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        ASSERT_FALSE(manifest_.empty());
    }

    static inline ScratchDir* scratch_ = nullptr;
    static inline nlohmann::json manifest_;
    static inline std::string skipReason_;
};

}  // namespace tavrix::test
