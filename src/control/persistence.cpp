// The control's saved state in its host's form, its creation-time defaults,
// and its fixed size there. The rows are the member table's.
#include "control/design_look.h"
#include "control/member_table.h"
#include "control/tavrix.h"
#include "pictures/decode_limits.h"

#include <string>
#include <vector>

namespace tavrix {

namespace {

// The 32-bit values share the 16-bit zero as their default.
Variant defaultOf(const SavedRow& row) {
    switch (row.defaultValue) {
        case SavedDefault::EmptyText: return Text();
        case SavedDefault::Zero: return Integer{0};
        case SavedDefault::False: return VariantBool{VFalse};
        case SavedDefault::True: return VariantBool{VTrue};
        case SavedDefault::NoObject: return ObjectRef::nothing();
    }
    return {};
}

// A saved picture as the member holds it: 13 for an object that is no
// picture, 481 for a picture larger than the decoding limits allow, which
// nothing could draw, copy or save again.
PictureRef savedPicture(const SavedRow& row, const Variant& value) {
    PictureRef picture = variantToPicture(value);
    if (!picture || picture->isEmpty()) return picture;
    const std::int64_t width = picture->widthPixels();
    const std::int64_t height = picture->heightPixels();
    if (width > 0 && height > 0 && !withinDecodeLimits(width, height))
        raise(err::InvalidPicture, "saved value \"" + toUtf8(row.key) + "\": a picture of " + std::to_string(width) +
                                       " x " + std::to_string(height) + " pixels, outside the decoding limits");
    return picture;
}

// A saved value converted to its row's member type (13, 6 or 481 when it
// does not convert), ready to be stored.
struct RestoredValue {
    const SavedRow* row;
    Text text;
    Long number = 0;
    PictureRef picture;
};

RestoredValue converted(const SavedRow& row, const Variant& value) {
    RestoredValue r{&row, {}, 0, nullptr};
    switch (row.writtenAs) {
        case WrittenAs::String: r.text = variantToText(value); break;
        case WrittenAs::Int16: r.number = variantToInteger(value); break;
        case WrittenAs::Int32: r.number = variantToLong(value); break;
        case WrittenAs::Boolean: r.number = variantToBool(value); break;
        case WrittenAs::Object: r.picture = savedPicture(row, value); break;
    }
    return r;
}

// Into the row's member. Not for the row of the Picture property.
void store(TavrixState& s, const RestoredValue& r) {
    const SavedRow& row = *r.row;
    switch (row.writtenAs) {
        case WrittenAs::String: s.*row.text = r.text; break;
        case WrittenAs::Int16:
        case WrittenAs::Boolean: s.*row.int16 = static_cast<Integer>(r.number); break;
        case WrittenAs::Int32: s.*row.int32 = r.number; break;
        case WrittenAs::Object: s.*row.picture = r.picture; break;
    }
}

}  // namespace

void Tavrix::InitProperties() {
    // Every saved member starts from its row's default, but for the stored
    // picture, which starts as the empty picture of the platform's loader.
    for (const SavedRow& row : kSavedRows) {
        if (row.writtenAs != WrittenAs::Object)
            store(s_, converted(row, defaultOf(row)));
        else if (row.picture)
            s_.*row.picture = platform_.pictureLoader.loadPicture(Text());
    }
}

void Tavrix::ReadProperties(PropertyBag& bag) {
    // Straight into the members: no access rule, no change notice. Every row
    // is read and converted before any is stored, so that a value that does
    // not convert stops the restore at its row and leaves the control as it
    // was: saved forms come from anyone's documents, and a control half
    // restored from one would be neither the saved control nor the old one.
    std::vector<RestoredValue> restored;
    restored.reserve(std::size(kSavedRows));
    for (const SavedRow& row : kSavedRows)
        restored.push_back(converted(row, bag.readProperty(Text(row.key), defaultOf(row))));
    for (const RestoredValue& value : restored) {
        if (value.row->writtenAs == WrittenAs::Object && !value.row->picture)
            putref_Picture(value.picture);
        else
            store(s_, value);
    }
}

void Tavrix::WriteProperties(PropertyBag& bag) {
    for (const SavedRow& row : kSavedRows) {
        Variant value;
        switch (row.writtenAs) {
            case WrittenAs::String: value = s_.*row.text; break;
            case WrittenAs::Int16: value = s_.*row.int16; break;
            case WrittenAs::Int32: value = s_.*row.int32; break;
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
