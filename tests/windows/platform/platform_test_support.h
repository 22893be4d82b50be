#pragma once
// What the Windows platform's tests share: COM on the test's thread, the
// pictures written when the tests were built, whole files, and the outside
// picture decoder made available while a test runs.
#include <windows.h>
#include <objbase.h>

#include <cstdint>
#include <vector>

#include "base/text.h"

namespace tavrix::test {

// An apartment-threaded COM, as a container's thread has it.
struct ComApartment {
    ComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComApartment() { CoUninitialize(); }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;
};

// The full path of a picture that gm wrote when the tests were built.
Text fixturePicture(const char* name);

std::vector<std::uint8_t> readWhole(const Text& path);
void writeWhole(const Text& path, const std::vector<std::uint8_t>& bytes);

// The test build's "PaintX.PictureDecoder.1", known to COM on this thread
// from construction until unregister() or destruction: the activation
// context of its manifest, as for a program that ships it unregistered.
class RegisteredDecoder {
public:
    RegisteredDecoder();
    ~RegisteredDecoder();
    RegisteredDecoder(const RegisteredDecoder&) = delete;
    RegisteredDecoder& operator=(const RegisteredDecoder&) = delete;
    void unregister();

private:
    HANDLE context_;
    ULONG_PTR cookie_ = 0;
};

}  // namespace tavrix::test
