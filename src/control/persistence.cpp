// The control's saved state in its host's form, and its fixed size there.
#include <array>

#include "control/design_look.h"
#include "control/tavrix.h"

namespace tavrix {

namespace {

enum class WrittenAs { String, Integer, Long, Boolean, Object };
enum class Default { EmptyText, Zero, False, True, NoObject };

// One persisted value. The member it comes from and goes to is one of the
// four pointers; row 21 has none, since it goes through the Picture property.
struct Row {
    std::u16string_view key;
    WrittenAs writtenAs;
    Default defaultValue;
    Text TavrixState::*text = nullptr;
    std::int16_t TavrixState::*int16 = nullptr;  // Integer and boolean members
    Long TavrixState::*int32 = nullptr;
    PictureRef TavrixState::*picture = nullptr;
};

constexpr Row text(std::u16string_view key, Text TavrixState::*m) {
    return {.key = key, .writtenAs = WrittenAs::String, .defaultValue = Default::EmptyText, .text = m};
}
constexpr Row integer(std::u16string_view key, Integer TavrixState::*m) {
    return {.key = key, .writtenAs = WrittenAs::Integer, .defaultValue = Default::Zero, .int16 = m};
}
constexpr Row longValue(std::u16string_view key, Long TavrixState::*m) {
    return {.key = key, .writtenAs = WrittenAs::Long, .defaultValue = Default::Zero, .int32 = m};
}
constexpr Row picture(PictureRef TavrixState::*m) {
    return {.key = u"Picture", .writtenAs = WrittenAs::Object, .defaultValue = Default::NoObject, .picture = m};
}
constexpr Row boolean(std::u16string_view key, VBool TavrixState::*m, Default d = Default::False) {
    return {.key = key, .writtenAs = WrittenAs::Boolean, .defaultValue = d, .int16 = m};
}

// Written and read in this order; the key "Picture" twice on purpose.
constexpr std::array<Row, 24> kRows{{
    text(u"Filename", &TavrixState::Filename),
    integer(u"MPEGVersion", &TavrixState::MPEGVersion),
    integer(u"Layer", &TavrixState::Layer),
    integer(u"Bitrate", &TavrixState::Bitrate),
    longValue(u"Frequency", &TavrixState::Frequency),
    longValue(u"Mode", &TavrixState::Mode),
    boolean(u"Copyright", &TavrixState::Copyright),
    boolean(u"Original", &TavrixState::Original),
    boolean(u"PrivateBit", &TavrixState::PrivateBit),
    longValue(u"Emphasis", &TavrixState::Emphasis),
    longValue(u"HaveTag", &TavrixState::HaveTag),
    text(u"Artist", &TavrixState::Artist),
    text(u"Song", &TavrixState::Song),
    text(u"Album", &TavrixState::Album),
    text(u"Year", &TavrixState::Year),
    text(u"Comment", &TavrixState::Comment),
    text(u"Genre", &TavrixState::Genre),
    integer(u"Track", &TavrixState::Track),
    integer(u"Length", &TavrixState::Length),
    boolean(u"Trim", &TavrixState::Trim, Default::True),
    picture(nullptr),  // the Picture property
    picture(&TavrixState::StoredPicture),
    text(u"PictureDescription", &TavrixState::PictureDescription),
    integer(u"PictureID", &TavrixState::PictureID),
}};

// The 32-bit values share the 16-bit zero as their default.
Variant defaultOf(const Row& row) {
    switch (row.defaultValue) {
        case Default::EmptyText: return Text();
        case Default::Zero: return Integer{0};
        case Default::False: return VariantBool{VFalse};
        case Default::True: return VariantBool{VTrue};
        case Default::NoObject: return ObjectRef::nothing();
    }
    return {};
}

}  // namespace

void Tavrix::ReadProperties(PropertyBag& bag) {
    // Straight into the members: no access rule, no change notice. A value
    // that does not convert stops the restore with the rows before it applied.
    for (const Row& row : kRows) {
        const Variant value = bag.readProperty(Text(row.key), defaultOf(row));
        switch (row.writtenAs) {
            case WrittenAs::String: s_.*row.text = variantToText(value); break;
            case WrittenAs::Integer: s_.*row.int16 = variantToInteger(value); break;
            case WrittenAs::Long: s_.*row.int32 = variantToLong(value); break;
            case WrittenAs::Boolean: s_.*row.int16 = variantToBool(value); break;
            case WrittenAs::Object:
                if (row.picture)
                    s_.*row.picture = variantToPicture(value);
                else
                    putref_Picture(variantToPicture(value));
                break;
        }
    }
}

void Tavrix::WriteProperties(PropertyBag& bag) {
    for (const Row& row : kRows) {
        Variant value;
        switch (row.writtenAs) {
            case WrittenAs::String: value = s_.*row.text; break;
            case WrittenAs::Integer: value = s_.*row.int16; break;
            case WrittenAs::Long: value = s_.*row.int32; break;
            case WrittenAs::Boolean: value = VariantBool{s_.*row.int16}; break;
            case WrittenAs::Object:
                if (row.picture) {
                    value = ObjectRef::of(s_.*row.picture);
                } else if (s_.PictureID >= 0 && s_.PictureID < kPictureSlotCount) {
                    value = ObjectRef::of(get_Picture());
                } else {
                    // PictureID names no slot, so the Picture property has no
                    // value to save. Restoring discards this row anyway, so
                    // the null object keeps the saved state whole instead of
                    // failing half-way through it.
                    value = ObjectRef::nothing();
                }
                break;
        }
        bag.writeProperty(Text(row.key), value, defaultOf(row));
    }
}

void Tavrix::Resize() {
    if (!container_) return;
    container_->setWidth(kControlSizeTwips);
    container_->setHeight(kControlSizeTwips);
}

}  // namespace tavrix
