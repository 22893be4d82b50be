#pragma once
// The core's values as automation VARIANTs and strings, for the platform's
// coercion and the component alike.
#include <oaidl.h>

#include "base/text.h"
#include "base/variant.h"
#include "windows/owned.h"

namespace tavrix::windows_platform {

// Automation strings: a null BSTR is the empty string; bstrOf raises 7
// when there is no memory for it.
Text textOf(BSTR b);
Bstr bstrOf(const Text& text);

// A VARIANT of its own for the value (for a reference, its target's): the
// numbers, booleans and strings as their automation types, a picture as its
// IPictureDisp, Nothing and other objects as an empty VARIANT.
OwnedVariant variantOf(const Variant& value);

}  // namespace tavrix::windows_platform
