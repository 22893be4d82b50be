/*
 * Carries a control's saved state between the core and a COM container, as named values in a
 * property bag or as raw bytes from a stream. HRESULTs become what the core expects: a default
 * value, a raised runtime error or an early end of data. A refused write or a failed stream read
 * also stays in failure_, so the caller can answer the container with that code.
 */
#include "windows/component/persistence_bags.h"

#include <oleauto.h>

#include <algorithm>
#include <string>

#include "windows/ansi_text.h"
#include "windows/component/variant_conversion.h"

namespace tavrix::windows_platform::component {

Variant ComPropertyBag::readProperty(const Text& key, const Variant& defaultValue) {
    const std::wstring name = toWide(key);
    OwnedVariant value;
    if (FAILED(bag_.Read(name.c_str(), value.get(), log_))) return defaultValue;
    return fromVariant(*value.get());
}

void ComPropertyBag::writeProperty(const Text& key, const Variant& value, const Variant&) {
    const std::wstring name = toWide(key);
    OwnedVariant v = variantOf(value);
    const HRESULT hr = bag_.Write(name.c_str(), v.get());
    if (FAILED(hr)) {
        failure_ = hr;
        raise(err::PathFileAccessError, "saved value \"" + toUtf8(key) + "\": the container's bag refused it");
    }
}

std::size_t StreamFormSource::read(std::span<std::uint8_t> buffer) {
    // After one failure the stream is not asked again.
    if (FAILED(failure_)) return 0;
    // The cap fits a ULONG: a 5 GiB buffer is asked for 1 GiB, a short read.
    const ULONG asked = static_cast<ULONG>(std::min<std::size_t>(buffer.size(), 1u << 30));
    ULONG got = 0;
    const HRESULT hr = stream_.Read(buffer.data(), asked, &got);
    if (FAILED(hr)) {
        failure_ = hr;
        return 0;
    }
    // More than was asked for cannot have come into the buffer: the count is
    // wrong, and so may be what the buffer holds of the form.
    if (got > asked)
        raise(err::InvalidFileFormat, "saved form: the container's stream said it read " + std::to_string(got) +
                                          " bytes where " + std::to_string(asked) + " were asked for");
    return got;
}

std::optional<std::uint64_t> StreamFormSource::bytesLeft() {
    STATSTG stat{};
    if (FAILED(stream_.Stat(&stat, STATFLAG_NONAME))) return std::nullopt;
    ULARGE_INTEGER position{};
    if (FAILED(stream_.Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &position))) return std::nullopt;
    // A position past the end gives 0 instead of wrapping: size 100 at position 120 gives 0, at 40
    // gives 60.
    return position.QuadPart < stat.cbSize.QuadPart ? stat.cbSize.QuadPart - position.QuadPart : 0;
}

}  // namespace tavrix::windows_platform::component
