#pragma once
#include "base/variant.h"

namespace tavrix::windows_platform {

// The system's coercion rules: VariantChangeTypeEx under the type library's
// locale (0x0409), with no flags, as the automation library converts the
// arguments of a call through a type library.
class SystemCoercion final : public Coercion {
public:
    Variant changeType(const Variant& value, CoercedType type) const override;
};

const SystemCoercion& systemCoercion();

}  // namespace tavrix::windows_platform
