#pragma once
// What the Python module reads files with: the Linux platform, with a user
// interface of its own that keeps the notices of each Read for the
// report instead of printing them, and the read command's report of a file.
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "cli/file_report.h"
#include "linux/linux_platform.h"

namespace tavrix::python {

// Notices are kept for the report; the About box goes where the
// console's would, its texts on standard error.
class RecordingUI final : public HostUI {
public:
    explicit RecordingUI(HostUI& console) : console_(console) {}
    void notice(const Text& text) override { messages.push_back(text); }
    void doEvents() override {}
    void showModal(const AboutForm& form) override { console_.showModal(form); }

    std::vector<Text> messages;

private:
    HostUI& console_;
};

// One thread's platform, and the control that reads that thread's files one
// after the other.
class ReaderHost {
public:
    ReaderHost();
    ReaderHost(const ReaderHost&) = delete;
    ReaderHost& operator=(const ReaderHost&) = delete;

    Platform& platform() { return platform_; }
    RecordingUI& ui() { return ui_; }
    Tavrix& control() { return control_; }

private:
    linux_platform::LinuxPlatform base_;
    RecordingUI ui_;
    Platform platform_;
    Tavrix control_;
};

struct ReadSettings {
    bool trim = true;
    bool pictureBytes = false;  // each filled picture's PNG image beside its report
    bool asLine = false;        // the report as the text of its JSON line
};

using Bytes = std::vector<std::uint8_t>;

// A report laid out flat, in the order of its JSON: the reading thread makes
// it from the report's tree, and the thread that makes Python objects of it
// walks it without the tree's many small blocks (which another thread's
// allocator would have to take back one by one).
struct FlatReport {
    enum class Kind : std::uint8_t { Object, Array, Key, String, Integer, True, False, Null };
    struct Item {
        Kind kind;
        std::uint32_t size;     // of an Object or Array: its members; of a Key or String: its bytes
        std::int64_t value;     // of an Integer; of a Key or String: where its bytes begin in text
    };
    std::vector<Item> items;
    std::string text;

    static FlatReport of(const cli::Json& report);
};

// What one file gave: its report, and what the settings asked for beside it.
struct FileResult {
    FlatReport report;
    std::optional<RuntimeError> error;
    std::string line;
    // For each entry of the report's Pictures, its PNG image; none for a slot
    // that holds a description alone.
    std::vector<std::optional<Bytes>> pngs;
    // Anything but a runtime error of the control (memory running out).
    std::exception_ptr failure;
};

// Reads the file of that native name (the bytes the system names it by) as
// `tavrix read --json` reads it. Never throws: a failure is in the result.
FileResult readFile(ReaderHost& host, const std::string& nativeName, const ReadSettings& settings) noexcept;

}  // namespace tavrix::python
