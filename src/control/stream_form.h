#pragma once
// The control's own saved form, for containers that keep a control as bytes
// (a stream, or the stream "Contents" of a storage) instead of in a property
// bag of theirs. It holds the values in the order written, every one kept
// (the key "Picture" comes twice); each read takes the next value of its key.
// The bytes are
//   "TVX3", u16 format version (1), u16 value count, u32 body size,
// then per value: u16 key length, the key's UTF-16 units, u8 type, the value
// (i16, i32, f64, i16 boolean, u32 length + UTF-16 units, or for a picture
// i16 kind, i32 width, i32 height and width * height RGBA quadruples; the
// empty picture is kind 0 of 0 x 0 without pixels). Everything little-endian.
//
// Saved forms live inside documents that come from anyone, so reading one
// trusts none of its sizes: each is held against the bytes present, in
// 64-bit arithmetic, before anything is allocated, and a form that does not
// hold is refused whole.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/property_bag.h"

namespace tavrix {

// The largest saved form, its header included: room for the two pictures a
// form may hold at the decoding limits, and the texts beside them.
inline constexpr std::uint64_t kMaxSavedFormBytes = 256ULL * 1024 * 1024;

class StreamForm final : public PropertyBag {
public:
    static constexpr std::size_t kHeaderSize = 12;

    Variant readProperty(const Text& key, const Variant& defaultValue) override;
    void writeProperty(const Text& key, const Variant& value, const Variant& defaultValue) override;

    // The form's bytes. A picture beyond the decoding limits is written as
    // the empty picture; raises 6 when the form would be larger than
    // kMaxSavedFormBytes, so that nothing is written that could not be read.
    std::vector<std::uint8_t> serialised() const;

    // The form in bytes that hold exactly one; raises 321 (invalid file
    // format), with a detail of what does not hold, for anything else.
    static StreamForm parse(std::span<const std::uint8_t> bytes);

private:
    struct Entry {
        Text key;
        Variant value;
        bool taken = false;
    };
    std::vector<Entry> entries_;
};

// A container's stream, read from where it stands.
class FormSource {
public:
    virtual ~FormSource() = default;
    // Up to buffer.size() bytes into buffer; 0 once the stream has ended.
    // A stream that fails raises the platform's error.
    virtual std::size_t read(std::span<std::uint8_t> buffer) = 0;
    // The bytes from here to the end of the stream, when the stream can tell.
    virtual std::optional<std::uint64_t> bytesLeft() = 0;
};

// One saved form from source, taking its bytes and no more. What is reserved
// follows what the stream holds: the body its header declares when the
// stream's own size covers it, otherwise chunks that grow only as bytes
// arrive; never more than kMaxSavedFormBytes. Raises 321 for a form that is
// cut, larger than a form may be, or does not hold (see parse).
StreamForm readStreamForm(FormSource& source);

}  // namespace tavrix
