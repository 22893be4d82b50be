#pragma once
// The control's saved state through the container's bags: a property bag of
// the container's, and the control's own stream form.
#include <ocidl.h>

#include <cstdint>
#include <span>
#include <vector>

#include "platform/property_bag.h"

namespace tavrix::component {

// The container's IPropertyBag as the core's bag. A key the bag does not
// have gives the default; a refused write raises 75.
class ComPropertyBag final : public PropertyBag {
public:
    ComPropertyBag(IPropertyBag& bag, IErrorLog* log) : bag_(bag), log_(log) {}
    Variant readProperty(const Text& key, const Variant& defaultValue) override;
    void writeProperty(const Text& key, const Variant& value, const Variant& defaultValue) override;

private:
    IPropertyBag& bag_;
    IErrorLog* log_;
};

// The values in the order written, every one kept (the key "Picture" comes
// twice); each read takes the next value of its key. The stream form is
//   "TVX3", u16 format version (1), u16 value count, u32 body size,
// then per value: u16 key length, the key's UTF-16 units, u8 type, the value
// (i16, i32, f64, i16 boolean, u32 length + UTF-16 units, or for a picture
// i16 kind, i32 width, i32 height and width * height RGBA quadruples).
// Everything little-endian.
class StreamBag final : public PropertyBag {
public:
    Variant readProperty(const Text& key, const Variant& defaultValue) override;
    void writeProperty(const Text& key, const Variant& value, const Variant& defaultValue) override;

    std::vector<std::uint8_t> serialised() const;
    // Raises 321 (invalid file format) for bytes that are no stream form.
    static StreamBag parse(std::span<const std::uint8_t> bytes);
    static constexpr std::size_t kHeaderSize = 12;
    // The body's size from a header; raises 321 for a header of another kind.
    static std::uint32_t bodySize(std::span<const std::uint8_t> header);

private:
    struct Entry {
        Text key;
        Variant value;
        bool taken = false;
    };
    std::vector<Entry> entries_;
};

}  // namespace tavrix::component
