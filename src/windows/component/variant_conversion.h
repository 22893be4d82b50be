#pragma once
// Automation VARIANTs as the core's variants and back, and the arguments of
// an IDispatch call as the dispatch adapter takes them.
#include <oaidl.h>

#include <cstddef>
#include <span>
#include <vector>

#include "base/variant.h"
#include "control/member_table.h"
#include "windows/ole_variants.h"
#include "windows/owned.h"

namespace tavrix::windows_platform::component {

// The value a VARIANT holds (the target's value for a by-reference one):
// empty, the integer types, the floating types, dates and currency as
// doubles, booleans, strings, and objects (pictures, others, nothing). Any
// other type raises 13.
Variant fromVariant(const VARIANT& v);

// The value as a VARIANT of its own is variantOf (windows/ole_variants.h);
// this is the same into out, which must be initialised: the new value is made
// before the old one is cleared, so that a failure leaves out as it was.
void toVariant(const Variant& value, VARIANT* out);

// A caller's string replaced by fresh, which is made already: the old one
// is freed only once the new one is there.
void replaceString(BSTR& callers, Bstr fresh) noexcept;

// The arguments of one call in declared order (DISPPARAMS holds them last
// first). A by-reference argument is handed on as a reference to a variable
// of its value, which writeBack copies into the caller's variable when the
// member changed it.
//
// A date given for a string parameter becomes the date's text, as the
// system writes it: the control's values hold no dates, and the number
// behind a date is no text a caller means.
class CallArguments {
public:
    // Raises 13 for an argument of a type the control does not take, with
    // the argument's DISPPARAMS index in failedIndex. declared: the member's
    // parameters, when there is such a member.
    CallArguments(const DISPPARAMS& params, unsigned& failedIndex, std::span<const Parameter> declared = {});
    std::span<Variant> args() { return args_; }
    void writeBack();

private:
    std::vector<Variant> values_;  // the variables behind by-reference arguments
    std::vector<Variant> args_;
    std::vector<VARIANTARG*> callers_;  // per argument: the caller's by-reference VARIANT, or null
};

}  // namespace tavrix::windows_platform::component
