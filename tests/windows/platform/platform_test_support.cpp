/*
 * Turns the tests' UTF-16 paths into filesystem paths for whole-file reads and writes, which throw
 * when a stream fails, and switches an activation context on and off for the calling thread. The
 * constructor creates and activates the context. unregister() deactivates it and clears the
 * cookie, so the destructor's own call to it then does nothing and only the handle is left to
 * release.
 */
#include "platform_test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace tavrix::test {

namespace {

std::filesystem::path wide(const Text& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

Text fixturePicture(const char* name) { return ascii(std::string(TAVRIX_PICTURES) + "/" + name); }

std::vector<std::uint8_t> readWhole(const Text& path) {
    std::ifstream in(wide(path), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + toUtf8(path));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeWhole(const Text& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(wide(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open lands here too: it sets the stream's failbit, the write is then skipped, and
    // one check covers both.
    if (!out) throw std::runtime_error("cannot write " + toUtf8(path));
}

RegisteredDecoder::RegisteredDecoder() {
    const std::wstring folder = L"" TAVRIX_DECODER_FOLDER;
    const std::wstring manifest = folder + L"/tavrix_test_decoder.manifest";
    ACTCTXW description{};
    description.cbSize = sizeof description;
    description.dwFlags = ACTCTX_FLAG_ASSEMBLY_DIRECTORY_VALID;
    description.lpSource = manifest.c_str();
    description.lpAssemblyDirectory = folder.c_str();
    context_ = CreateActCtxW(&description);
    if (context_ == INVALID_HANDLE_VALUE || !ActivateActCtx(context_, &cookie_))
        throw std::runtime_error("no activation context for the test decoder's manifest");
}

RegisteredDecoder::~RegisteredDecoder() {
    unregister();
    ReleaseActCtx(context_);
}

void RegisteredDecoder::unregister() {
    if (cookie_) DeactivateActCtx(0, cookie_);
    cookie_ = 0;
}

}  // namespace tavrix::test
