#pragma once
// What the fuzz targets of the saved forms share: a container's stream over
// the input, and the control's saved state as bytes, to tell whether a
// refused restore changed anything and whether a restored control saves the
// same form again.
#include <cstdint>
#include <vector>

#include "control/stream_form.h"
#include "control/tavrix.h"
#include "fixtures/memory_form_source.h"

namespace tavrix::fuzz {

using fixtures::MemoryFormSource;

// The control's saved rows, as the stream form writes them.
inline std::vector<std::uint8_t> savedBytes(Tavrix& control) {
    StreamForm form;
    control.WriteProperties(form);
    return form.serialised();
}

// A control restored from what another saved saves the same again.
inline void requireStableRestore(Platform& platform, const std::vector<std::uint8_t>& saved) {
    Tavrix again(platform);
    StreamForm form = StreamForm::parse(saved);
    again.ReadProperties(form);
    if (savedBytes(again) != saved) __builtin_trap();
}

}  // namespace tavrix::fuzz
