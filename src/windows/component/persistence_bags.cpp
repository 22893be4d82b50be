/*
 * Lets the core's property bag and form source work on a container's COM bag and stream, turning
 * COM failures into a default value, a raised error or a kept result code.
 */
#include "windows/component/persistence_bags.h"

#include <oleauto.h>

#include <algorithm>

#include "windows/ansi_text.h"
#include "windows/component/variant_conversion.h"

namespace tavrix::windows_platform::component {

Variant ComPropertyBag::readProperty(const Text& key, const Variant& defaultValue) {
    const std::wstring name = toWide(key);
    OwnedVariant value;
    // A failed read, as for a property never saved, gives the default.
    if (FAILED(bag_.Read(name.c_str(), value.get(), log_))) return defaultValue;
    return fromVariant(*value.get());
}

// The default is ignored, so a value equal to it is written too.
void ComPropertyBag::writeProperty(const Text& key, const Variant& value, const Variant&) {
    const std::wstring name = toWide(key);
    OwnedVariant v = variantOf(value);
    if (FAILED(bag_.Write(name.c_str(), v.get()))) raise(err::PathFileAccessError);
}

std::size_t StreamFormSource::read(std::span<std::uint8_t> buffer) {
    // After one failure each later read gives 0 without touching the stream, and the first error
    // stays.
    if (FAILED(failure_)) return 0;
    const ULONG asked = static_cast<ULONG>(std::min<std::size_t>(buffer.size(), 1u << 30));
    ULONG got = 0;
    const HRESULT hr = stream_.Read(buffer.data(), asked, &got);
    if (FAILED(hr)) {
        failure_ = hr;
        return 0;
    }
    // A stream that reports more than it was asked for is not believed.
    return std::min(got, asked);
}

std::optional<std::uint64_t> StreamFormSource::bytesLeft() {
    STATSTG stat{};
    if (FAILED(stream_.Stat(&stat, STATFLAG_NONAME))) return std::nullopt;
    ULARGE_INTEGER position{};
    // Seeking by zero only reports the position. A position at or past the end leaves 0; nullopt
    // means unknown.
    if (FAILED(stream_.Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &position))) return std::nullopt;
    return position.QuadPart < stat.cbSize.QuadPart ? stat.cbSize.QuadPart - position.QuadPart : 0;
}

}  // namespace tavrix::windows_platform::component
