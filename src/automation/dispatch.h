#pragma once
// Late-bound calls as automation clients make them: a member is found by its
// name, then invoked by dispatch ID with variant arguments.
#include <optional>
#include <span>
#include <string_view>

#include "base/runtime_error.h"
#include "automation/type_library.h"
#include "base/variant.h"

namespace tavrix {

using DispId = typelib::DispId;

// How a member is to be invoked. A client may offer more than one way at once:
// a script engine evaluating `obj.Name` asks for a method or a property get.
enum InvokeFlags : unsigned {
    InvokeMethod = 1,
    InvokePropertyGet = 2,
    InvokePropertyPut = 4,
    InvokePropertyPutRef = 8,
};

// The one way of invoking a member of that kind.
constexpr unsigned flagOf(MemberKind kind) {
    switch (kind) {
        case MemberKind::Method: return InvokeMethod;
        case MemberKind::PropertyGet: return InvokePropertyGet;
        case MemberKind::PropertyPut: return InvokePropertyPut;
        case MemberKind::PropertyPutRef: return InvokePropertyPutRef;
    }
    return 0;
}

enum class DispatchStatus {
    Ok,
    UnknownName,     // no member of that name
    MemberNotFound,  // no member of that dispatch ID that can be invoked that way
    BadParamCount,
    TypeMismatch,    // an argument did not convert
    Overflow,        // an argument was out of range
    Exception,       // the member raised a runtime error
};

struct DispatchResult {
    DispatchStatus status = DispatchStatus::Ok;
    Variant value;
    // Every failure carries the runtime error a host reports for it: 438 for
    // a missing member, 450 for a wrong number of arguments, 13 and 6 for
    // arguments, and the member's own error otherwise.
    std::optional<RuntimeError> error;

    bool ok() const { return status == DispatchStatus::Ok; }
    static DispatchResult failure(DispatchStatus status, const RuntimeError& error) {
        return {status, {}, error};
    }
};

class Dispatch {
public:
    virtual ~Dispatch() = default;
    // The dispatch ID of the member of that name, letter case ignored.
    virtual std::optional<DispId> idOfName(std::u16string_view name) = 0;
    // Arguments come in their declared order; a property put's value is its
    // one argument. A VariantRef argument lets the member change the caller's
    // variable.
    virtual DispatchResult invoke(DispId id, unsigned flags, std::span<Variant> args) = 0;
};

// Compares a name as automation does: ASCII letters without regard to case.
bool sameNameIgnoringCase(std::u16string_view a, std::string_view b);

}  // namespace tavrix
