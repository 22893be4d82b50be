// The README's shell examples hold for a fresh clone, and it names every key
// the host's JSON has.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "support/process_runner.h"
#include "support/test_files.h"

namespace tavrix::test {
namespace {

// If the README cannot be opened the text is empty. The tests then fail, one because no dispatch
// example ran and the other because no key is found, and do not pass on nothing.
std::string readme() {
    std::ifstream in(TAVRIX_SOURCE_DIR "/README.md");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The command lines of the README's sh blocks: comments cut off, a line that
// ends in a pipe joined with the next.
std::vector<std::string> shellLines(const std::string& text) {
    std::vector<std::string> lines;
    bool inBlock = false, continued = false;
    for (const std::string& raw : linesOf(text)) {
        // Only a fence that reads exactly ```sh opens a block. Any other line starting with
        // backquotes, a closing fence included, ends it.
        if (raw.starts_with("```")) {
            inBlock = raw == "```sh";
            continue;
        }
        if (!inBlock) continue;
        std::string line;
        char quote = 0;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const char c = raw[i];
            // As in the shell, a # opens a comment only outside quotes and at the start of a word,
            // so a#b is kept whole.
            if (quote == 0 && c == '#' && (i == 0 || raw[i - 1] == ' ')) break;
            // The open quote character is remembered, so an apostrophe inside double quotes does
            // not end them.
            if (quote == 0 && (c == '\'' || c == '"')) quote = c;
            else if (quote == c) quote = 0;
            line += c;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (line.empty()) continue;
        // The indentation of the second line is dropped: "a |" followed by "  b" becomes "a | b".
        // There is a line to append to, because continued is set only after one was stored.
        if (continued) lines.back().append(" ").append(line, line.find_first_not_of(' '));
        else lines.push_back(line);
        continued = line.back() == '|';
    }
    return lines;
}

// The words of a line outside quotes, and the first word of each of its commands.
void wordsOf(const std::string& line, std::vector<std::string>& words, std::vector<std::string>& programs) {
    std::string word;
    char quote = 0;
    bool commandStart = true;
    // The word is judged by the old commandStart before it sets the new one. From "printf x |
    // ./tavrix dispatch" the programs are printf and ./tavrix, and the pipe itself is no word.
    // Operators are recognised only when blanks separate them from their neighbours.
    auto flush = [&] {
        if (word.empty()) return;
        if (commandStart) programs.push_back(word);
        if (word != "|" && word != "&&" && word != ";") words.push_back(word);
        commandStart = word == "|" || word == "&&" || word == ";";
        word.clear();
    };
    for (const char c : line) {
        if (quote != 0) {
            if (c == quote) quote = 0;
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            word += "\"\"";  // a quoted word names no file of the checkout
        } else if (c == ' ') {
            flush();
        } else {
            word += c;
        }
    }
    flush();
}

TEST(Readme, ShellExamplesNameFilesThatExistAndTheHostsExamplesRun) {
    const std::vector<std::string> lines = shellLines(readme());
    ScratchDir scratch;
    {
        // The block closes the stream, so the script is complete on disk before it is made
        // executable and run. Its exec passes the program's exit status straight on.
        std::ofstream stand(scratch.file("tavrix"));
        stand << "#!/bin/sh\nexec '" TAVRIX_CLI "' \"$@\"\n";
    }
    std::filesystem::permissions(scratch.file("tavrix"), std::filesystem::perms::owner_all);
    const std::set<std::string> runnable = {"./tavrix", "printf", "head"};
    // Matches plain relative paths only, so words with wildcards, variables or quotes are not
    // looked up in the checkout.
    const std::regex checkoutPath(R"(^(\./)?[A-Za-z_][A-Za-z0-9_.-]*(/[A-Za-z0-9_.-]+)*$)");
    bool ranDispatch = false;
    for (const std::string& line : lines) {
        std::vector<std::string> words, programs;
        wordsOf(line, words, programs);
        for (const std::string& word : words) {
            const bool path = word.starts_with("./") || (word.find('/') != std::string::npos && word.front() != '/');
            if (!path || !std::regex_match(word, checkoutPath)) continue;
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(TAVRIX_SOURCE_DIR) / word)) << word << " in: " << line;
        }
        // One program outside the set is enough to leave the line unrun; its paths have been
        // checked by then.
        if (!std::all_of(programs.begin(), programs.end(), [&](const std::string& p) { return runnable.contains(p); }))
            continue;
        // The host's examples run in a scratch folder, in their order, with
        // ./tavrix standing for the wrapper that builds the program.
        const ProcessResult r = runProcess({"bash", "-o", "pipefail", "-c", "cd '" + scratch.path() + "' && " + line});
        // With pipefail a failing ./tavrix in front of head still shows here; otherwise only the
        // status of the last command would count.
        EXPECT_EQ(r.status, 0) << line << "\n" << r.err;
        EXPECT_EQ(r.err, "") << line;
        if (line.find("./tavrix dispatch") != std::string::npos) {
            ranDispatch = true;
            for (const std::string& reply : linesOf(r.out))
                EXPECT_FALSE(nlohmann::json::parse(reply).contains("Number")) << "a request failed: " << reply;
        }
    }
    // Guards against a README whose dispatch example was removed or no longer recognised, in which
    // case the reply checks above would never run.
    EXPECT_TRUE(ranDispatch);
}

// Goes down through objects and arrays to any depth. Array positions add no key, and a key met
// many times is kept once.
void collectKeys(const nlohmann::json& value, std::set<std::string>& keys) {
    if (value.is_object())
        for (const auto& [key, inner] : value.items()) {
            keys.insert(key);
            collectKeys(inner, keys);
        }
    else if (value.is_array())
        for (const auto& inner : value) collectKeys(inner, keys);
}

TEST(Readme, NamesEveryKeyOfTheJson) {
    ScratchDir dir;
    // The demo run without a file name, a version 2.4 tag and a missing file are read so that
    // their reports together bring out the different keys. The run with the missing file ends with
    // status 1.
    const std::string stopped = dir.write("v4.mp3", TagBuilder().id3v2(4).padding(10).audioFrames(1).bytes());
    const ProcessResult demo = runProcess({TAVRIX_CLI, "read", "--json"});
    const ProcessResult others = runProcess({TAVRIX_CLI, "read", "--json", stopped, dir.file("none")});
    ASSERT_EQ(demo.status, 0) << demo.err;
    ASSERT_EQ(others.status, 1) << others.err;
    std::set<std::string> keys;
    for (const std::string& line : linesOf(demo.out + others.out)) collectKeys(nlohmann::json::parse(line), keys);
    // If a report lost one of these keys, the loop below would merely have less to check, so their
    // presence is required first.
    for (const char* expected : {"Messages", "Pictures", "Stopped", "Error", "Detail"}) EXPECT_TRUE(keys.contains(expected));
    const std::string text = readme();
    // A key counts as named only in backquotes or double quotes, so a common word such as Error in
    // running text is not enough.
    for (const std::string& key : keys)
        EXPECT_TRUE(text.find("`" + key + "`") != std::string::npos || text.find("\"" + key + "\"") != std::string::npos)
            << key;
}

}  // namespace
}  // namespace tavrix::test
