#pragma once
// Variants as the dispatch command reads and prints them: JSON values.
#include <nlohmann/json.hpp>

#include "base/variant.h"

namespace tavrix::cli {

using Json = nlohmann::ordered_json;

// null is empty, true and false are booleans, a whole number is a 16-bit
// integer when it fits, else a 32-bit long, else a double; a string is a
// string. Arrays and objects are refused with std::invalid_argument.
Variant variantFromJson(const Json& value);

// Objects print as {"Object": "Nothing"} or {"Object": "Picture", ...}.
Json variantToJson(const Variant& value);

}  // namespace tavrix::cli
