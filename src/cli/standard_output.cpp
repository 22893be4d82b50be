#include "cli/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/cli_host.h"

namespace tavrix::cli {

StandardOutput::StandardOutput() : previous_(std::cout.rdbuf(this)) {}

StandardOutput::~StandardOutput() {
    if (std::cout.rdbuf() == this) std::cout.rdbuf(previous_);
}

void StandardOutput::noteFailure() {
    if (!failed_) reason_ = errno;
    failed_ = true;
}

// Each write goes to stdout as it comes, so that stdout keeps its own
// buffering (by lines on a terminal) and a failure is seen where it happens.
StandardOutput::int_type StandardOutput::overflow(int_type c) {
    if (failed_) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    errno = 0;
    if (std::fputc(traits_type::to_char_type(c), stdout) == EOF) {
        noteFailure();
        return traits_type::eof();
    }
    return c;
}

std::streamsize StandardOutput::xsputn(const char* text, std::streamsize count) {
    if (failed_) return 0;
    errno = 0;
    const std::size_t written = std::fwrite(text, 1, static_cast<std::size_t>(count), stdout);
    if (written != static_cast<std::size_t>(count)) noteFailure();
    return static_cast<std::streamsize>(written);
}

int StandardOutput::sync() {
    if (failed_) return -1;
    errno = 0;
    if (std::fflush(stdout) != 0) {
        noteFailure();
        return -1;
    }
    return 0;
}

int StandardOutput::close(int status) {
    std::cout.flush();
    sync();
    // Nothing reaches stdout once it is closed: the stream's flush at exit
    // has no buffer to flush.
    std::cout.rdbuf(nullptr);
    errno = 0;
    if (std::fclose(stdout) != 0) noteFailure();
    if (!failed_) return status;
    if (reason_ != EPIPE) {
        std::cerr << "tavrix: write error";
        if (reason_ != 0) std::cerr << ": " << std::strerror(reason_);
        std::cerr << '\n';
    }
    return kWriteError;
}

}  // namespace tavrix::cli
