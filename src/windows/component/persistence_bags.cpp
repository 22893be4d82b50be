#include "windows/component/persistence_bags.h"

#include <oleauto.h>

#include <cstring>

#include "base/rgba_picture.h"
#include "windows/component/variant_conversion.h"

namespace tavrix::component {

Variant ComPropertyBag::readProperty(const Text& key, const Variant& defaultValue) {
    const std::wstring name(key.begin(), key.end());
    windows_platform::OwnedVariant value;
    if (FAILED(bag_.Read(name.c_str(), value.get(), log_))) return defaultValue;
    return fromVariant(*value.get());
}

void ComPropertyBag::writeProperty(const Text& key, const Variant& value, const Variant&) {
    const std::wstring name(key.begin(), key.end());
    windows_platform::OwnedVariant v = variantOf(value);
    if (FAILED(bag_.Write(name.c_str(), v.get()))) raise(err::PathFileAccessError);
}

namespace {

constexpr std::uint8_t kMagic[4] = {'T', 'V', 'X', '3'};
constexpr std::uint16_t kFormatVersion = 1;

enum class Tag : std::uint8_t { Empty, Integer, Long, Double, Boolean, String, NoObject, Picture };

class Writer {
public:
    std::vector<std::uint8_t> bytes;
    template <class T>
    void put(T value) {
        std::uint8_t raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));  // the platform is little-endian
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
    }
    void text16(const Text& t) {
        for (char16_t c : t) put<std::uint16_t>(c);
    }
};

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    template <class T>
    T get() {
        need(sizeof(T));
        T value;
        std::memcpy(&value, bytes_.data() + position_, sizeof(T));
        position_ += sizeof(T);
        return value;
    }
    Text text16(std::size_t length) {
        need(length * 2);
        Text t(length, u'\0');
        for (char16_t& c : t) c = get<std::uint16_t>();
        return t;
    }
    std::vector<std::uint8_t> raw(std::size_t length) {
        need(length);
        std::vector<std::uint8_t> out(bytes_.begin() + static_cast<std::ptrdiff_t>(position_),
                                      bytes_.begin() + static_cast<std::ptrdiff_t>(position_ + length));
        position_ += length;
        return out;
    }
    bool atEnd() const { return position_ == bytes_.size(); }

private:
    void need(std::size_t n) const {
        if (n > bytes_.size() - position_) raise(err::InvalidFileFormat);
    }
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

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
        w.put<std::uint32_t>(static_cast<std::uint32_t>(t->size()));
        w.text16(*t);
    } else if (const auto* o = std::get_if<ObjectRef>(&v); o && o->picture) {
        w.put(Tag::Picture);
        const Picture& p = *o->picture;
        const std::vector<std::uint8_t> rgba = p.isEmpty() ? std::vector<std::uint8_t>() : p.rgbaPixels();
        const bool whole = !rgba.empty() && rgba.size() == static_cast<std::size_t>(p.widthPixels()) *
                                                               static_cast<std::size_t>(p.heightPixels()) * 4;
        w.put<std::int16_t>(static_cast<std::int16_t>(whole ? p.kind() : PictureKind::None));
        w.put<std::int32_t>(whole ? p.widthPixels() : 0);
        w.put<std::int32_t>(whole ? p.heightPixels() : 0);
        if (whole) w.bytes.insert(w.bytes.end(), rgba.begin(), rgba.end());
    } else if (std::holds_alternative<ObjectRef>(v)) {
        w.put(Tag::NoObject);
    } else {
        w.put(Tag::Empty);
    }
}

Variant readValue(Reader& r) {
    switch (static_cast<Tag>(r.get<std::uint8_t>())) {
        case Tag::Empty: return {};
        case Tag::Integer: return Integer{r.get<std::int16_t>()};
        case Tag::Long: return Long{r.get<std::int32_t>()};
        case Tag::Double: return r.get<double>();
        case Tag::Boolean: return VariantBool{r.get<std::int16_t>()};
        case Tag::String: return r.text16(r.get<std::uint32_t>());
        case Tag::NoObject: return ObjectRef::nothing();
        case Tag::Picture: {
            const auto kind = static_cast<PictureKind>(r.get<std::int16_t>());
            const std::int32_t width = r.get<std::int32_t>();
            const std::int32_t height = r.get<std::int32_t>();
            if (kind == PictureKind::None || width <= 0 || height <= 0 || width > 0x8000 || height > 0x8000)
                return ObjectRef::of(makeEmptyPicture());
            std::vector<std::uint8_t> rgba = r.raw(static_cast<std::size_t>(width) * height * 4);
            return ObjectRef::of(std::make_shared<const RgbaPicture>(kind, width, height, std::move(rgba)));
        }
    }
    raise(err::InvalidFileFormat);
}

}  // namespace

Variant StreamBag::readProperty(const Text& key, const Variant& defaultValue) {
    for (Entry& e : entries_)
        if (!e.taken && e.key == key) {
            e.taken = true;
            return e.value;
        }
    return defaultValue;
}

void StreamBag::writeProperty(const Text& key, const Variant& value, const Variant&) {
    entries_.push_back({key, dereferenced(value), false});
}

std::vector<std::uint8_t> StreamBag::serialised() const {
    Writer body;
    for (const Entry& e : entries_) {
        body.put<std::uint16_t>(static_cast<std::uint16_t>(e.key.size()));
        body.text16(e.key);
        writeValue(body, e.value);
    }
    Writer out;
    out.bytes.assign(kMagic, kMagic + 4);
    out.put(kFormatVersion);
    out.put<std::uint16_t>(static_cast<std::uint16_t>(entries_.size()));
    out.put<std::uint32_t>(static_cast<std::uint32_t>(body.bytes.size()));
    out.bytes.insert(out.bytes.end(), body.bytes.begin(), body.bytes.end());
    return out.bytes;
}

std::uint32_t StreamBag::bodySize(std::span<const std::uint8_t> header) {
    if (header.size() < kHeaderSize || std::memcmp(header.data(), kMagic, 4) != 0) raise(err::InvalidFileFormat);
    Reader r(header.subspan(4, kHeaderSize - 4));
    if (r.get<std::uint16_t>() != kFormatVersion) raise(err::InvalidFileFormat);
    r.get<std::uint16_t>();
    return r.get<std::uint32_t>();
}

StreamBag StreamBag::parse(std::span<const std::uint8_t> bytes) {
    const std::uint32_t size = bodySize(bytes);
    if (bytes.size() != kHeaderSize + size) raise(err::InvalidFileFormat);
    Reader header(bytes.subspan(6, 2));
    const std::uint16_t count = header.get<std::uint16_t>();
    Reader r(bytes.subspan(kHeaderSize));
    StreamBag bag;
    for (std::uint16_t i = 0; i < count; ++i) {
        Entry e;
        e.key = r.text16(r.get<std::uint16_t>());
        e.value = readValue(r);
        bag.entries_.push_back(std::move(e));
    }
    if (!r.atEnd()) raise(err::InvalidFileFormat);
    return bag;
}

}  // namespace tavrix::component
