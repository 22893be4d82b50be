/*
 * Each conversion here ignores its argument and raises error 13, whatever the variant holds, so no
 * caller gets a value back.
 */
#include "automation/variant.h"

namespace tavrix {

Integer variantToInteger(const Variant&) { raise(err::TypeMismatch); }
Long variantToLong(const Variant&) { raise(err::TypeMismatch); }
VBool variantToBool(const Variant&) { raise(err::TypeMismatch); }
Text variantToText(const Variant&) { raise(err::TypeMismatch); }
PictureRef variantToPicture(const Variant&) { raise(err::TypeMismatch); }

}  // namespace tavrix
