#pragma once
#include "platform/pictures.h"
#include "windows/win32_file_access.h"

namespace tavrix::windows_platform {

// Classes as the system registers them: CLSIDFromProgID and CoCreateInstance
// (in-process or local servers), the object reached through its IDispatch.
// Needs COM on the calling thread.
//
// The picture decoder is someone else's code in the host's process: it is
// handed a file only when the file's header, in a format the control knows,
// holds against its bytes and the decoding limits (bytes of no known format
// are for the decoder to judge), and a picture it returns beyond the limits
// is refused, each with 481.
//
// Where no outside decoder can be created (none is registered, or its class
// makes no object), the imaging component stands in for it
// (wic_picture_decoder.h); one that is there is always asked first.
class ComComponentRegistry final : public ComponentRegistry {
public:
    // Raises 429 when the program identifier names no class or the class
    // makes no object, and has no stand-in.
    std::unique_ptr<AutomationObject> createObject(const Text& progId) override;

private:
    Win32FileAccess files_;
};

}  // namespace tavrix::windows_platform
