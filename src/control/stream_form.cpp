/*
 * Turns keyed values into one block of bytes and rebuilds them from such a block. serialised
 * collects keys and values in one Writer, then sets the header before them in a second, since the
 * header holds the body's size. readStreamForm gathers bytes from a source and passes them to
 * parse, which checks the header and then takes key and value in turn from a Reader. writeValue
 * and readValue mirror each other field by field, so a change to one needs the same change in the
 * other. Reading failures go through refuse, which names the place in the form.
 */
#include "control/stream_form.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

#include "base/rgba_picture.h"
#include "pictures/decode_limits.h"

namespace tavrix {

namespace {

constexpr std::uint8_t kMagic[4] = {'T', 'V', 'X', '3'};
constexpr std::uint16_t kFormatVersion = 1;
// Each value takes at least its key's length and its type.
constexpr std::uint64_t kSmallestValue = 3;
// Read a chunk at a time where the stream cannot tell its size.
constexpr std::size_t kFirstChunk = 64 * 1024;

// A tag's number is what the bytes hold, counted from 0 in this order, so Picture is 7. Reordering
// or inserting would make existing forms read as other types; a new tag goes at the end, with a
// branch in writeValue and a case in readValue.
enum class Tag : std::uint8_t { Empty, Integer, Long, Double, Boolean, String, NoObject, Picture };

// The byte counts from the start of the whole form, so callers holding a position in the body add
// kHeaderSize first.
[[noreturn]] void refuse(std::uint64_t byte, const std::string& what) {
    raise(err::InvalidFileFormat, "saved form, byte " + std::to_string(byte) + ": " + what);
}

std::string byteText(std::uint64_t count) { return std::to_string(count) + (count == 1 ? " byte" : " bytes"); }

// The kinds a picture of the form may have, none among them.
bool isPictureKind(std::int16_t kind) {
    // This is a range test on the enum's two ends. A PictureKind added outside them would be
    // written as the empty picture and refused on reading.
    return kind >= static_cast<std::int16_t>(PictureKind::None) &&
           kind <= static_cast<std::int16_t>(PictureKind::EnhancedMetafile);
}

[[noreturn]] void refuseToWrite(std::uint64_t size) {
    raise(err::Overflow, "saved form: " + byteText(size) + " where a saved form holds " + byteText(kMaxSavedFormBytes) +
                             " at most");
}

// put checks no limit because its fields are a few bytes each; text16 and raw, whose length comes
// from the data, ask room before they grow the buffer. serialised checks the total once more for
// what put added.
class Writer {
public:
    std::vector<std::uint8_t> bytes;
    template <class T>
    void put(T value) {
        std::uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));  // every platform of ours is little-endian
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
    }
    void text16(const Text& t) {
        const std::size_t at = bytes.size();
        // Asked before the resize, so an oversized text raises without taking memory for its copy.
        room(std::uint64_t{t.size()} * 2);
        bytes.resize(at + t.size() * 2);
        std::memcpy(bytes.data() + at, t.data(), t.size() * 2);
    }
    void raw(const std::vector<std::uint8_t>& data) {
        room(data.size());
        bytes.insert(bytes.end(), data.begin(), data.end());
    }

private:
    // A form too large to be read back is refused before it is made.
    void room(std::uint64_t more) const {
        // The buffer holds only the body here, so the header's 12 bytes are added: a body may
        // reach 268,435,444 bytes.
        if (StreamForm::kHeaderSize + bytes.size() + more > kMaxSavedFormBytes)
            refuseToWrite(StreamForm::kHeaderSize + bytes.size() + more);
    }
};

// A count that a field of the form must hold; 6 when it does not fit.
template <class T>
T fieldCount(std::uint64_t count) {
    // For a 16-bit field 65,535 passes and 65,536 raises; the cast alone would turn the latter
    // into 0.
    if (count > std::numeric_limits<T>::max()) raise(err::Overflow, "saved form: a count of " +
                                                                       std::to_string(count) + " does not fit its field");
    return static_cast<T>(count);
}

void writePicture(Writer& w, const Picture& p) {
    // A picture is kept whole or not at all: its pixels are asked for only
    // when the limits allow its size, and kept only when they are all there.
    const std::int64_t width = p.widthPixels();
    const std::int64_t height = p.heightPixels();
    std::vector<std::uint8_t> rgba;
    if (!p.isEmpty() && isPictureKind(static_cast<std::int16_t>(p.kind())) && withinDecodeLimits(width, height))
        rgba = p.rgbaPixels();
    // No pixel length is stored, so the reader derives it from the size and this must match
    // exactly: 2 x 3 pixels need 24 bytes. The product is reached only with pixels in hand, hence
    // after the limits have passed.
    const bool whole = !rgba.empty() && static_cast<std::int64_t>(rgba.size()) == width * height * 4;
    // Kind, width and height fall back together, because readPicture refuses kind None with a size
    // other than 0 x 0.
    w.put<std::int16_t>(static_cast<std::int16_t>(whole ? p.kind() : PictureKind::None));
    w.put<std::int32_t>(whole ? static_cast<std::int32_t>(width) : 0);
    w.put<std::int32_t>(whole ? static_cast<std::int32_t>(height) : 0);
    if (whole) w.raw(rgba);
}

void writeValue(Writer& w, const Variant& value) {
    const Variant& v = dereferenced(value);
    if (const auto* i = std::get_if<Integer>(&v)) {
        w.put(Tag::Integer);
        w.put<std::int16_t>(*i);
    } else if (const auto* l = std::get_if<Long>(&v)) {
        w.put(Tag::Long);
        w.put<std::int32_t>(*l);
    } else if (const auto* d = std::get_if<double>(&v)) {
        w.put(Tag::Double);
        w.put(*d);
    } else if (const auto* b = std::get_if<VariantBool>(&v)) {
        w.put(Tag::Boolean);
        w.put<std::int16_t>(b->value);
    } else if (const auto* t = std::get_if<Text>(&v)) {
        w.put(Tag::String);
        // The length counts UTF-16 units, not bytes: a text of 3 units is followed by 6 bytes.
        w.put(fieldCount<std::uint32_t>(t->size()));
        w.text16(*t);
    } else if (const auto* o = std::get_if<ObjectRef>(&v); o && o->picture) {
        w.put(Tag::Picture);
        writePicture(w, *o->picture);
    } else if (std::holds_alternative<ObjectRef>(v)) {
        // Reached by an ObjectRef whose picture is null, as the branch above took the others.
        w.put(Tag::NoObject);
    } else {
        // A Variant type without a branch above also ends here and is stored as Empty without an
        // error, so a new type that must survive needs its own tag.
        w.put(Tag::Empty);
    }
}

// Reads fields from a form's bytes; a field that is not there refuses the form.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    template <class T>
    T get() {
        need(sizeof(T), "a value");
        T value;
        std::memcpy(&value, bytes_.data() + position_, sizeof(T));
        position_ += sizeof(T);
        return value;
    }
    Text text16(std::uint64_t length, const char* what) {
        need(length * 2, what);  // length < 2^32, so this cannot wrap
        Text t(static_cast<std::size_t>(length), u'\0');
        std::memcpy(t.data(), bytes_.data() + position_, static_cast<std::size_t>(length) * 2);
        position_ += static_cast<std::size_t>(length) * 2;
        return t;
    }
    std::vector<std::uint8_t> raw(std::uint64_t length, const char* what) {
        need(length, what);
        const auto from = bytes_.begin() + static_cast<std::ptrdiff_t>(position_);
        std::vector<std::uint8_t> out(from, from + static_cast<std::ptrdiff_t>(length));
        position_ += static_cast<std::size_t>(length);
        return out;
    }
    std::uint64_t position() const { return position_; }
    std::uint64_t left() const { return bytes_.size() - position_; }

private:
    // Compares with what is left instead of adding to position_, so a huge length cannot wrap the
    // sum. At position 10 of a 16-byte body, a length of 8 exceeds the 6 left and is refused at
    // byte 22 of the form.
    void need(std::uint64_t length, const char* what) const {
        if (length > left())
            refuse(StreamForm::kHeaderSize + position_,
                   std::string(what) + " of " + byteText(length) + " where " + byteText(left()) + " are left");
    }
    // A view only: the bytes must outlive the Reader.
    std::span<const std::uint8_t> bytes_;
    // Moves only after need has passed, so it stays within bytes_.size(); the unsigned subtraction
    // in left() depends on that.
    std::size_t position_ = 0;
};

Variant readPicture(Reader& r) {
    // Taken before the fields are read, so a refusal points at the picture's first byte.
    const std::uint64_t at = StreamForm::kHeaderSize + r.position();
    const auto kind = r.get<std::int16_t>();
    const std::int64_t width = r.get<std::int32_t>();
    const std::int64_t height = r.get<std::int32_t>();
    if (!isPictureKind(kind)) refuse(at, "a picture of kind " + std::to_string(kind));
    if (kind == static_cast<std::int16_t>(PictureKind::None)) {
        if (width != 0 || height != 0) refuse(at, "an empty picture of " + std::to_string(width) + " x " +
                                                      std::to_string(height) + " pixels");
        return ObjectRef::of(makeEmptyPicture());
    }
    if (!withinDecodeLimits(width, height))
        refuse(at, "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels, outside the decoding limits");
    std::vector<std::uint8_t> rgba = r.raw(static_cast<std::uint64_t>(width * height * 4), "a picture's pixels");
    return ObjectRef::of(std::make_shared<const RgbaPicture>(static_cast<PictureKind>(kind),
                                                             static_cast<std::int32_t>(width),
                                                             static_cast<std::int32_t>(height), std::move(rgba)));
}

Variant readValue(Reader& r) {
    const std::uint64_t at = StreamForm::kHeaderSize + r.position();
    const auto tag = r.get<std::uint8_t>();
    // Tag has a fixed underlying type, so the cast is defined for any byte; 8 and above match no
    // case and reach the refusal below.
    switch (static_cast<Tag>(tag)) {
        case Tag::Empty: return {};
        case Tag::Integer: return Integer{r.get<std::int16_t>()};
        case Tag::Long: return Long{r.get<std::int32_t>()};
        case Tag::Double: return r.get<double>();
        case Tag::Boolean: return VariantBool{r.get<std::int16_t>()};
        case Tag::String: return r.text16(r.get<std::uint32_t>(), "a text");
        case Tag::NoObject: return ObjectRef::nothing();
        case Tag::Picture: return readPicture(r);
    }
    refuse(at, "a value of type " + std::to_string(tag));
}

struct Header {
    std::uint16_t count;
    std::uint32_t bodySize;
};

// Accepts the bare header as well as the whole form, since readStreamForm calls it before the body
// has arrived. Comparing the body size with the bytes present is therefore left to the callers.
Header readHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < StreamForm::kHeaderSize)
        refuse(bytes.size(), "the form ends inside its header of " + byteText(StreamForm::kHeaderSize));
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) refuse(0, "no saved form of this control");
    // The 8 bytes after the magic are used up exactly by the three reads below (2 + 2 + 4), so
    // need cannot refuse here, where its added kHeaderSize would name the wrong byte.
    Reader r(bytes.subspan(sizeof kMagic, StreamForm::kHeaderSize - sizeof kMagic));
    if (const auto version = r.get<std::uint16_t>(); version != kFormatVersion)
        refuse(4, "a form of version " + std::to_string(version));
    Header h{};
    h.count = r.get<std::uint16_t>();
    h.bodySize = r.get<std::uint32_t>();
    if (StreamForm::kHeaderSize + std::uint64_t{h.bodySize} > kMaxSavedFormBytes)
        refuse(8, "a form of " + byteText(StreamForm::kHeaderSize + std::uint64_t{h.bodySize}) +
                      ", more than the " + byteText(kMaxSavedFormBytes) + " a saved form may hold");
    // Four values need at least 12 bytes, so a body of 10 is refused before parse reserves entries
    // for them.
    if (h.count * kSmallestValue > h.bodySize)
        refuse(6, std::to_string(h.count) + " values in a body of " + byteText(h.bodySize));
    return h;
}

}  // namespace

// With two entries under one key, the first read gives the first, the second read the second, and
// a third gets defaultValue. Reading marks entries as taken and nothing here clears the mark.
Variant StreamForm::readProperty(const Text& key, const Variant& defaultValue) {
    for (Entry& e : entries_)
        if (!e.taken && e.key == key) {
            e.taken = true;
            return e.value;
        }
    return defaultValue;
}

// The default is ignored, so a value equal to it is stored too and restoring does not depend on
// later defaults. A reference is resolved now, not when the form is serialised.
void StreamForm::writeProperty(const Text& key, const Variant& value, const Variant&) {
    entries_.push_back({key, dereferenced(value), false});
}

std::vector<std::uint8_t> StreamForm::serialised() const {
    Writer body;
    for (const Entry& e : entries_) {
        body.put(fieldCount<std::uint16_t>(e.key.size()));
        body.text16(e.key);
        writeValue(body, e.value);
    }
    if (kHeaderSize + body.bytes.size() > kMaxSavedFormBytes) refuseToWrite(kHeaderSize + body.bytes.size());
    Writer out;
    out.bytes.reserve(kHeaderSize + body.bytes.size());
    out.bytes.assign(kMagic, kMagic + sizeof kMagic);
    out.put(kFormatVersion);
    out.put(fieldCount<std::uint16_t>(entries_.size()));
    // The size check above keeps the body far below 2^32, so the cast loses nothing.
    out.put(static_cast<std::uint32_t>(body.bytes.size()));
    out.bytes.insert(out.bytes.end(), body.bytes.begin(), body.bytes.end());
    return out.bytes;
}

StreamForm StreamForm::parse(std::span<const std::uint8_t> bytes) {
    const Header header = readHeader(bytes);
    // Must be equal, so trailing bytes are refused as well as missing ones. readHeader has ensured
    // at least kHeaderSize bytes, so the subtraction cannot wrap.
    if (bytes.size() - kHeaderSize != header.bodySize)
        refuse(8, "a body of " + byteText(header.bodySize) + " in " + byteText(bytes.size() - kHeaderSize));
    Reader r(bytes.subspan(kHeaderSize));
    StreamForm form;
    form.entries_.reserve(header.count);
    for (std::uint16_t i = 0; i < header.count; ++i) {
        Entry e;
        e.key = r.text16(r.get<std::uint16_t>(), "a key");
        e.value = readValue(r);
        form.entries_.push_back(std::move(e));
    }
    if (r.left() != 0) refuse(kHeaderSize + r.position(), byteText(r.left()) + " after its last value");
    return form;
}

StreamForm readStreamForm(FormSource& source) {
    std::vector<std::uint8_t> bytes(StreamForm::kHeaderSize);
    // Repeats because a read may deliver less than asked, and returns how far the buffer is
    // filled; less than its size means the source has ended.
    const auto fill = [&](std::size_t from) {
        while (from < bytes.size()) {
            const std::size_t got = source.read(std::span(bytes).subspan(from));
            if (got == 0) break;
            from += got;
        }
        return from;
    };
    // Shrinks to what arrived, so that readHeader sees a cut header as short instead of padded
    // with zeros.
    bytes.resize(fill(0));
    const std::uint64_t body = readHeader(bytes).bodySize;
    const std::optional<std::uint64_t> left = source.bytesLeft();
    if (left && *left < body)
        refuse(StreamForm::kHeaderSize, "a body of " + byteText(body) + " where the stream holds " + byteText(*left));
    // The header's size is only a claim: what is reserved follows the bytes
    // that actually arrive, unless the stream vouches for them.
    std::size_t have = StreamForm::kHeaderSize;
    const std::size_t total = static_cast<std::size_t>(StreamForm::kHeaderSize + body);
    while (have < total) {
        // Without a known size the buffer about doubles: a total of 200,012 bytes comes in chunks
        // of 65,536, then 65,548, then the remaining 68,916.
        const std::size_t chunk = left ? total - have : std::min(total - have, std::max(kFirstChunk, have));
        bytes.resize(have + chunk);
        const std::size_t got = fill(have) - have;
        have += got;
        if (got < chunk) break;
    }
    // Must come before parse, because the end of the buffer still holds zeros that never came from
    // the source.
    if (have < total)
        refuse(have, "the form ends after " + byteText(have - StreamForm::kHeaderSize) + " of its body of " +
                         byteText(body));
    return StreamForm::parse(bytes);
}

}  // namespace tavrix
