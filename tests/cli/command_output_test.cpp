// What the command prints as a new user meets it: output that cannot be
// written is an error of its own, a file's name is one line in every
// message, and the messages and help texts say what is wanted.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "cli/run_cli.h"
#include "support/process_runner.h"
#include "support/test_files.h"

namespace tavrix::test {
namespace {

using namespace std::string_literals;

constexpr int kWriteErrorStatus = 3;

// The program with its standard output sent where a shell sends it.
ProcessResult tavrixShell(const std::string& redirection, const std::vector<std::string>& args) {
    std::vector<std::string> line = {"bash", "-c", "exec \"$0\" \"$@\" " + redirection, TAVRIX_CLI};
    line.insert(line.end(), args.begin(), args.end());
    return runProcess(line);
}

TEST(CommandOutput, OutputThatDoesNotReachAFullDiskIsAWriteError) {
    ScratchDir dir;
    const std::string song = dir.write("song.mp3", TagBuilder().audioFrames(1).id3v1({.song = "Song"}).bytes());
    const std::string expected = "tavrix: write error: "s + std::strerror(ENOSPC) + "\n";
    const std::vector<std::vector<std::string>> commands = {
        {"read", "--json", song}, {"read", song},         {"read", "--summary", song}, {"typelib"},
        {"save", song, "--artist", "Nadia Vell"},           {"tcon", "(17)"},           {"--help"},
        {"read", "--help"},       {"--version"},
    };
    for (const auto& args : commands) {
        const ProcessResult r = tavrixShell("> /dev/full", args);
        EXPECT_EQ(r.status, kWriteErrorStatus) << args.front() << " " << args.back();
        EXPECT_EQ(r.err, expected) << args.front() << " " << args.back();
    }
    // Written fully, the same commands end well.
    for (const auto& args : commands) EXPECT_EQ(tavrixShell("> /dev/null", args).status, 0) << args.front();
}

TEST(CommandOutput, AReaderThatClosesThePipeGetsNoMessage) {
    // More than a pipe holds, so that the program is still writing when the
    // reader has gone.
    std::vector<std::string> args = {"read", "--json"};
    for (int i = 0; i < 400; ++i) args.push_back(TAVRIX_BINARY_DIR "/demo.mp3");
    std::string quoted;
    for (const std::string& a : args) quoted += " '" + a + "'";
    // Killed by SIGPIPE, as the standard tools are, and with SIGPIPE ignored,
    // as a program that starts it may leave it: EPIPE, said nowhere.
    for (const std::string signal : {"", "trap '' PIPE; "}) {
        const ProcessResult r = runProcess(
            {"bash", "-c", signal + "'" TAVRIX_CLI "'" + quoted + " | head -c 10 >/dev/null; echo ${PIPESTATUS[0]}"});
        EXPECT_EQ(r.err, "") << signal;
        const int status = std::stoi(r.out);
        EXPECT_EQ(status, signal.empty() ? 128 + SIGPIPE : kWriteErrorStatus) << signal;
    }
}

TEST(CommandOutput, AFileNameIsOneLineInEveryMessage) {
    ScratchDir dir;
    // A newline, a tab, an escape that a terminal would obey, and a byte of
    // Latin-1 that is no UTF-8.
    const std::string good = dir.write("odd\nname\t\x1b[31m\xe9.mp3",
                                       TagBuilder().audioFrames(1).id3v1({.song = "Song"}).bytes());
    const std::string shown = dir.path() + "/odd\\x0Aname\\x09\\x1B[31m\\xE9.mp3";
    const std::string missing = dir.file("gone\n.mp3");
    const std::string missingShown = dir.path() + "/gone\\x0A.mp3";
    const std::string stopped = dir.write("v4\n.mp3", TagBuilder().id3v2(4).padding(10).audioFrames(1).bytes());
    const std::string stoppedShown = dir.path() + "/v4\\x0A.mp3";
    const std::string notFound = missingShown + ": Error 53: File not found (Read: opening \"" + missingShown +
                                 "\" for reading)";
    const std::string longSong = "first\nline" + std::string(30, 'x');

    struct Case {
        std::vector<std::string> args;
        std::string out;                // the last line of standard output, or "" for any
        std::vector<std::string> err;  // the lines of standard error, or the start of each
    };
    const Case cases[] = {
        {{"read", "--json", missing}, "", {notFound}},
        {{"read", "--summary", missing}, "0 files read, 1 failed", {notFound}},
        {{"read", stopped}, "", {stoppedShown + ": ID3v2.4 tag: this control reads ID3v2.3 tags; Error event 100"}},
        {{"save", good, "--track", "300"}, "Saved the ID3v1 tag of " + shown,
         {shown + ": warning: Track 300: outside 1 to 255; written as 0, no track number (the ID3v1 form)"}},
        {{"save", good, "--song", longSong}, "Saved the ID3v1 tag of " + shown,
         {shown + ": warning: Song: 40 characters; the field holds 30; cut to \"first\\x0Aline"}},
        {{"save", stopped}, "Saved the ID3v1 tag of " + stoppedShown, {}},
        {{"about", "--png", dir.file("no\nfolder/about.png")}, "", {dir.path() + "/no\\x0Afolder/about.png: Error "}},
        {{"read", "--pictures", good, good}, "",
         {"tavrix read: --pictures: " + shown + " is a file, not a folder", "Run 'tavrix read --help'"}},
        {{"save", good, good}, "", {"tavrix save: The following argument was not expected: " + shown, "Run "}},
    };
    for (const Case& c : cases) {
        const ProcessResult r = tavrixCli(c.args);
        const std::string what = c.args.front() + " " + c.args[1];
        const std::vector<std::string> lines = linesOf(r.err);
        ASSERT_EQ(lines.size(), c.err.size()) << what << "\n" << r.err;
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines[i].starts_with(c.err[i])) << what << "\n" << lines[i] << "\n" << c.err[i];
        if (!c.out.empty()) {
            EXPECT_EQ(linesOf(r.out).back(), c.out) << what;
        }
    }
}

TEST(CommandOutput, MessagesSayWhatIsWanted) {
    // A folder for the pictures that cannot be made is named, before any
    // file is read.
    ScratchDir dir;
    const std::string song = dir.write("song.mp3", TagBuilder().audioFrames(1).id3v1({.song = "Song"}).bytes());
    auto r = tavrixCli({"read", "--pictures", "/proc/nope", song});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "/proc/nope: cannot make the folder for --pictures: "s + std::strerror(ENOENT) + "\n");
    EXPECT_EQ(r.out, "");
    r = tavrixCli({"read", "--pictures", song + "/pictures", song});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, song + "/pictures: cannot make the folder for --pictures: " + std::strerror(ENOTDIR) + "\n");

    // A track number is a whole number; what is not is refused as such.
    for (const char* track : {"abc", "", "1.5", "0x10", "3rd", "+-3", "40000", "-40000"}) {
        r = tavrixCli({"save", song, "--track", track});
        EXPECT_EQ(r.status, 2) << track;
        EXPECT_EQ(r.err, "tavrix save: --track: "s + track +
                             ": a whole number from 1 to 255 (or 0 for none) is wanted\n"
                             "Run 'tavrix save --help' for the usage.\n")
            << track;
    }
    // Decimal, whatever its leading zeros; outside 1 to 255 written as 0.
    const std::pair<const char*, int> accepted[] = {{"010", 10}, {"+7", 7}, {"0", 0}, {"255", 255}, {"-3", 0}};
    for (const auto& [track, written] : accepted) {
        r = tavrixCli({"save", song, "--track", track});
        EXPECT_EQ(r.status, 0) << track << r.err;
        r = tavrixCli({"read", "--json", song});
        EXPECT_NE(r.out.find("\"Track\":" + std::to_string(written) + ","), std::string::npos) << track;
    }
}

TEST(CommandOutput, HelpTexts) {
    constexpr const char* kDemoFooter = "Without a command, tavrix reads its demo file.";
    EXPECT_NE(tavrixCli({"--help"}).out.find(kDemoFooter), std::string::npos);
    for (const char* command : {"read", "save", "tcon", "typelib", "about", "dispatch"})
        EXPECT_EQ(tavrixCli({command, "--help"}).out.find(kDemoFooter), std::string::npos) << command;

    // The commands that take files show "--" in their usage.
    const std::string read = tavrixCli({"read", "--help"}).out;
    EXPECT_NE(read.find("Usage: tavrix read [OPTIONS] [--] [FILE...]\n"), std::string::npos) << read;
    EXPECT_NE(tavrixCli({"save", "--help"}).out.find("Usage: tavrix save [OPTIONS] [--] FILE\n"), std::string::npos);
    // What an option excludes stands on a line of its own, below the
    // option's description.
    const std::vector<std::string> lines = linesOf(read);
    int excludes = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::size_t at = lines[i].find("Excludes:");
        if (at == std::string::npos) continue;
        ++excludes;
        EXPECT_EQ(lines[i].find_first_not_of(' '), at) << lines[i];
        ASSERT_GT(i, 0u);
        EXPECT_TRUE(lines[i - 1].starts_with("  --")) << lines[i - 1];
        EXPECT_GT(lines[i - 1].find_last_not_of(' '), lines[i - 1].find("  ", 4)) << "the description follows";
    }
    EXPECT_EQ(excludes, 3) << read;
    EXPECT_NE(read.find("  --json                      Print one JSON object a line, one line a file\n"
                        "                              Excludes: --summary\n"),
              std::string::npos)
        << read;
}

}  // namespace
}  // namespace tavrix::test
