#pragma once
// The files that a script of this folder makes with the peer tools, and the
// manifest.json in which it records what mutagen read from each. The files
// are made once per build folder (peer_cache.py) and only read by the tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "crosscheck/peer_tools.h"
#include "support/process_runner.h"

namespace tavrix::test {

// Runs the script, which makes its files in dir unless they are there; the
// manifest, or an empty one after a failure that is reported.
inline nlohmann::json writePeerFiles(const std::string& script, const std::string& dir) {
    const auto made = runProcess({kPython, TAVRIX_SOURCE_DIR "/tests/crosscheck/" + script, dir});
    if (made.status != 0) {
        ADD_FAILURE() << script << " failed: " << made.err;
        return {};
    }
    std::ifstream in(dir + "/manifest.json");
    return nlohmann::json::parse(in);
}

// The folder of the build that holds a script's files.
inline std::string peerFilesDir(const std::string& script) {
    return TAVRIX_BINARY_DIR "/tests/peer-files/" + script.substr(0, script.rfind('.'));
}

// The ID3v1 genre names that mutagen spells otherwise: the control keeps the
// spelling of the genre list as it has always stood in tags written by others.
inline const std::map<int, std::pair<std::string, std::string>> kGenresSpelledOtherwise{
    // index: {the control's name, mutagen's name}
    {40, {"AlternRock", "Alt. Rock"}},    {59, {"Gangsta", "Gangsta Rap"}},
    {67, {"Psychadelic", "Psychedelic"}}, {84, {"Fast Fusion", "Fast-Fusion"}},
    {85, {"Bebob", "Bebop"}},             {123, {"A capella", "A Cappella"}},
};

// What one test found, reported together: a line for each file and field
// where the control and mutagen disagree, mutagen's value first.
class Disagreements {
public:
    void expect(const std::string& where, const std::string& field, const nlohmann::json& mutagen,
                const nlohmann::json& tavrix) {
        if (mutagen != tavrix) add(where, field, show(mutagen), show(tavrix));
    }
    void within(const std::string& where, const std::string& field, double mutagen, const nlohmann::json& tavrix,
                double tolerance) {
        if (!tavrix.is_number() || std::abs(tavrix.get<double>() - mutagen) > tolerance) {
            std::ostringstream expected;
            expected << mutagen << " (within " << tolerance << ")";
            add(where, field, expected.str(), show(tavrix));
        }
    }
    // Two lists, entry by entry: "none" where one of them has no entry.
    void list(const std::string& where, const std::string& name, const std::vector<nlohmann::json>& mutagen,
              const std::vector<nlohmann::json>& tavrix) {
        for (std::size_t i = 0; i < std::max(mutagen.size(), tavrix.size()); ++i)
            expect(where, name + " #" + std::to_string(i + 1), i < mutagen.size() ? mutagen[i] : nlohmann::json(),
                   i < tavrix.size() ? tavrix[i] : nlohmann::json());
    }
    void note(const std::string& line) { lines_.push_back(line); }
    void report() const {
        if (lines_.empty()) return;
        std::string all;
        for (const std::string& line : lines_) all += "\n  " + line;
        ADD_FAILURE() << lines_.size() << " disagreement(s) with mutagen:" << all;
    }

private:
    static std::string show(const nlohmann::json& value) { return value.is_null() ? "none" : value.dump(); }
    void add(const std::string& where, const std::string& field, const std::string& mutagen,
             const std::string& tavrix) {
        note(where + ": " + field + ": mutagen " + mutagen + ", tavrix " + tavrix);
    }
    std::vector<std::string> lines_;
};

// A suite over the files that one script writes, once for all its tests; every
// test is skipped (or failed, under TAVRIX_REQUIRE_PEERS=1) when a peer tool
// is missing. Suite names the script and what is missing:
//   static const char* script(), static std::string missing() (empty: nothing).
template <class Suite>
class PeerSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        missing_ = Suite::missing();
        if (!missing_.empty()) return;
        dir_ = peerFilesDir(Suite::script());
        manifest_ = writePeerFiles(Suite::script(), dir_);
    }
    void SetUp() override {
        TAVRIX_REQUIRE_PEER(missing_);
        ASSERT_FALSE(manifest_.empty());
    }
    static std::string path(const std::string& file) { return dir_ + "/" + file; }

    static inline std::string dir_;
    static inline nlohmann::json manifest_;
    static inline std::string missing_;
};

}  // namespace tavrix::test
