#pragma once
// Whatever a command prints is its result, so output that does not reach its
// file is a failure of the command: a full disk under `tavrix read --json >
// library.jsonl` must not end with status 0.
#include <streambuf>

namespace tavrix::cli {

// Standard output for std::cout while it lives: the C library's stdout, with
// the reason of the first write that failed kept. The C library forgets it:
// a buffer it could not write is dropped, and a later flush or fclose
// succeeds.
class StandardOutput final : public std::streambuf {
public:
    StandardOutput();
    ~StandardOutput() override;
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    // Flushes and closes standard output and returns the command's status,
    // or kWriteError when some of the output was lost, having said why on
    // standard error as "tavrix: write error: REASON". A reader that went
    // away (a closed pipe, EPIPE) gets no message, as from the standard
    // tools. std::cout writes nowhere afterwards.
    int close(int status);

private:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;
    void noteFailure();

    std::streambuf* previous_;
    bool failed_ = false;
    int reason_ = 0;  // errno of the first failure, 0 when it gave none
};

}  // namespace tavrix::cli
