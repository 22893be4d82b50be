// The control's saved state in its host's form, its creation-time defaults,
// and its fixed size there. The rows are the member table's.
#include "control/design_look.h"
#include "control/member_table.h"
#include "control/tavrix.h"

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

// A saved value into the row's member, converted to the member's type
// (13 or 6 when it does not convert). Not for the row of the Picture property.
void store(TavrixState& s, const SavedRow& row, const Variant& value) {
    switch (row.writtenAs) {
        case WrittenAs::String: s.*row.text = variantToText(value); break;
        case WrittenAs::Integer: s.*row.int16 = variantToInteger(value); break;
        case WrittenAs::Long: s.*row.int32 = variantToLong(value); break;
        case WrittenAs::Boolean: s.*row.int16 = variantToBool(value); break;
        case WrittenAs::Object: s.*row.picture = variantToPicture(value); break;
    }
}

}  // namespace

void Tavrix::InitProperties() {
    // Every saved member starts from its row's default, but for the stored
    // picture, which starts as the empty picture of the platform's loader.
    for (const SavedRow& row : kSavedRows) {
        if (row.writtenAs != WrittenAs::Object)
            store(s_, row, defaultOf(row));
        else if (row.picture)
            s_.*row.picture = platform_.pictureLoader.loadPicture(Text());
    }
}

void Tavrix::ReadProperties(PropertyBag& bag) {
    // Straight into the members: no access rule, no change notice. A value
    // that does not convert stops the restore with the rows before it applied.
    for (const SavedRow& row : kSavedRows) {
        const Variant value = bag.readProperty(Text(row.key), defaultOf(row));
        if (row.writtenAs == WrittenAs::Object && !row.picture)
            putref_Picture(variantToPicture(value));
        else
            store(s_, row, value);
    }
}

void Tavrix::WriteProperties(PropertyBag& bag) {
    for (const SavedRow& row : kSavedRows) {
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
