/*
 * Gives early-bound clients a COM method table whose member entries are generated from kMembers,
 * one function per slot. A client's call lands in one of four function shapes, chosen by whether
 * the member has an argument and a result. That function wraps the C argument in a Variant, sends
 * it through callMember to the owner's Dispatch, and converts the result back. The IUnknown and
 * IDispatch slots forward to the owner's own IDispatch, so both ways in share one reference count.
 * One static table serves every DualInterface.
 */
#include "windows/component/dual_interface.h"

#include <oleauto.h>

#include <array>
#include <string>
#include <type_traits>
#include <utility>

#include "control/member_table.h"
#include "windows/component/error_info.h"
#include "windows/component/variant_conversion.h"
#include "windows/ole_picture.h"

namespace tavrix::windows_platform::component {

namespace {

// The C types of the members' types, and their way into and out of variants.
template <ValueType T>
struct Com;
template <>
struct Com<ValueType::Int16> {
    using type = short;
    static Variant in(short v) { return Integer{v}; }
    static short out(const Variant& v) { return variantToInteger(v); }
};
// Shared by the value types that cross the boundary as a LONG, enumerations included; the member
// itself tells them apart by its own ValueType.
struct ComLong {
    using type = LONG;
    static Variant in(LONG v) { return Long{v}; }
    static LONG out(const Variant& v) { return variantToLong(v); }
};
template <> struct Com<ValueType::Int32> : ComLong {};
template <> struct Com<ValueType::Mode> : ComLong {};
template <> struct Com<ValueType::Emphasis> : ComLong {};
template <> struct Com<ValueType::HaveTag> : ComLong {};
template <>
struct Com<ValueType::Boolean> {
    using type = VARIANT_BOOL;
    static Variant in(VARIANT_BOOL v) { return VariantBool{v}; }
    static VARIANT_BOOL out(const Variant& v) { return variantToBool(v); }
};
template <>
struct Com<ValueType::String> {
    using type = BSTR;
    static Variant in(BSTR v) { return textOf(v); }
    // detach gives up ownership, so the returned string is the caller's to free.
    static BSTR out(const Variant& v) { return bstrOf(variantToText(v)).detach(); }
};
template <>
struct Com<ValueType::PictureObject> {
    using type = IPictureDisp*;
    static Variant in(IPictureDisp* v) { return ObjectRef::of(pictureOfObject(v)); }
    // As with strings, the detached reference passes to the caller, who must release it.
    static IPictureDisp* out(const Variant& v) { return toPictureDisp(variantToPicture(v)).detach(); }
};

// self is the interface pointer the client holds: the address of a DualInterface, whose first
// field is the table pointer COM calls through. The owner is found in the field after it.
DualInterfaceOwner& ownerOf(DualInterface* self) { return *self->owner; }

// The one path from a slot to the member. A null argument means the member takes none, and a null
// result drops the returned value. On failure *result stays untouched and the thread's error
// object describes the error.
HRESULT callMember(DualInterface* self, const Member& m, Variant* argument, Variant* result) {
    // An event handler may drop the caller's last reference while Read runs.
    const ComRef<IDispatch> keepAlive = ComRef<IDispatch>::share(&ownerOf(self).dispatchInterface());
    // The span covers the single Variant in place, so a VariantRef in it lets the member write to
    // the caller's variable.
    std::span<Variant> args(argument, argument ? 1 : 0);
    DispatchResult r = ownerOf(self).members().invoke(m.id, flagOf(m.kind), args);
    // A failure that carries no runtime error of its own is still reported as one, so the client
    // finds an error object.
    if (!r.ok()) return reportError(r.error ? *r.error : RuntimeError(err::InvalidProcedureCall));
    if (result) *result = std::move(r.value);
    clearError();
    return S_OK;
}

template <std::size_t Slot>
inline constexpr const Member& kMember = kMembers[Slot];
// Looks at the first parameter only, as do the slot shapes below; a member with more parameters
// would need a shape of its own.
template <std::size_t Slot>
inline constexpr ValueType kArgument = kMember<Slot>.parameters.empty() ? ValueType::None : kMember<Slot>.parameters[0].type;
template <std::size_t Slot>
inline constexpr bool kByRef = !kMember<Slot>.parameters.empty() && kMember<Slot>.parameters[0].byRef;
// A by-reference Int16 is short*, a by-value one short. Com has no definition for ValueType::None,
// so naming this for a slot without an argument does not compile.
template <std::size_t Slot>
using Argument = std::conditional_t<kByRef<Slot>, typename Com<kArgument<Slot>>::type*, typename Com<kArgument<Slot>>::type>;
template <std::size_t Slot>
using Result = typename Com<kMember<Slot>.result>::type*;

// The slot's name in the type library's interface, for the trace: get_Artist.
template <std::size_t Slot>
std::string slotName() {
    const char* prefix = "";
    switch (kMember<Slot>.kind) {
        case MemberKind::Method: break;
        case MemberKind::PropertyGet: prefix = "get_"; break;
        case MemberKind::PropertyPut: prefix = "put_"; break;
        case MemberKind::PropertyPutRef: prefix = "putref_"; break;
    }
    return prefix + std::string(kMember<Slot>.name);
}

constexpr char kInterfaceName[] = "_Tavrix";

// The argument as the member takes it; a by-reference one is a variable of
// the caller's value, which goes back to the caller after the call. The new
// value is made before the caller's old one goes.
template <std::size_t Slot>
HRESULT withArgument(DualInterface* self, Argument<Slot> argument, Variant* result) {
    using C = Com<kArgument<Slot>>;
    // variable must outlive the call, because reference only points at it. What the member writes
    // through the reference is then found in variable.
    if constexpr (kByRef<Slot>) {
        if (!argument) return E_POINTER;
        Variant variable = C::in(*argument);
        Variant reference = VariantRef{&variable};
        const HRESULT hr = callMember(self, kMember<Slot>, &reference, result);
        // Compared with what the caller's variable holds after the call, and written only if
        // different: a short that went in as 1 and was set to 0 is stored as 0, while an unchanged
        // string keeps its BSTR. This also runs when the member failed, so changes made before the
        // failure reach the caller.
        if (!sameValue(variable, C::in(*argument))) {
            if constexpr (std::is_same_v<typename C::type, BSTR>)
                replaceString(*argument, bstrOf(variantToText(variable)));
            else
                *argument = C::out(variable);
        }
        return hr;
    } else {
        // By value the member gets a temporary, and whatever it does to that is dropped.
        Variant value = C::in(argument);
        return callMember(self, kMember<Slot>, &value, result);
    }
}

// self stands where a C++ method has its this pointer; together with STDMETHODCALLTYPE that makes
// a free function callable through a COM method table.
template <std::size_t Slot>
HRESULT STDMETHODCALLTYPE noArguments(DualInterface* self) {
    return enterCom(
        kInterfaceName, [&] { return callMember(self, kMember<Slot>, nullptr, nullptr); }, slotName<Slot>);
}

// The result reaches the caller only when the whole call succeeded; until
// then the caller's variable holds the type's empty value.
template <std::size_t Slot>
HRESULT STDMETHODCALLTYPE resultOnly(DualInterface* self, Result<Slot> out) {
    return enterCom(
        kInterfaceName,
        [&]() -> HRESULT {
            if (!out) return E_POINTER;
            *out = {};
            Variant result;
            const HRESULT hr = callMember(self, kMember<Slot>, nullptr, &result);
            if (SUCCEEDED(hr)) *out = Com<kMember<Slot>.result>::out(result);
            return hr;
        },
        slotName<Slot>);
}

template <std::size_t Slot>
HRESULT STDMETHODCALLTYPE argumentOnly(DualInterface* self, Argument<Slot> argument) {
    return enterCom(
        kInterfaceName, [&] { return withArgument<Slot>(self, argument, nullptr); }, slotName<Slot>);
}

template <std::size_t Slot>
HRESULT STDMETHODCALLTYPE argumentAndResult(DualInterface* self, Argument<Slot> argument, Result<Slot> out) {
    return enterCom(
        kInterfaceName,
        [&]() -> HRESULT {
            // Checked before the argument is touched, so a call without a place for its result
            // never runs the member.
            if (!out) return E_POINTER;
            *out = {};
            Variant result;
            const HRESULT hr = withArgument<Slot>(self, argument, &result);
            if (SUCCEEDED(hr)) *out = Com<kMember<Slot>.result>::out(result);
            return hr;
        },
        slotName<Slot>);
}

// Picks the shape for a slot. The if constexpr chain instantiates only the matching one, which is
// required because the others would name Com types that do not exist for this member. The casts
// let functions of different signatures share one array.
template <std::size_t Slot>
const void* slotEntry() {
    constexpr bool hasArgument = kArgument<Slot> != ValueType::None;
    constexpr bool hasResult = kMember<Slot>.result != ValueType::None;
    if constexpr (!hasArgument && !hasResult) return reinterpret_cast<const void*>(&noArguments<Slot>);
    else if constexpr (!hasArgument) return reinterpret_cast<const void*>(&resultOnly<Slot>);
    else if constexpr (!hasResult) return reinterpret_cast<const void*>(&argumentOnly<Slot>);
    else return reinterpret_cast<const void*>(&argumentAndResult<Slot>);
}

// IUnknown's and IDispatch's slots go to the object's IDispatch.
HRESULT STDMETHODCALLTYPE queryInterface(DualInterface* self, REFIID iid, void** out) {
    // The owner's IDispatch answers for identity too, so a client gets the same IUnknown from
    // either interface pointer.
    return ownerOf(self).dispatchInterface().QueryInterface(iid, out);
}
ULONG STDMETHODCALLTYPE addRef(DualInterface* self) { return ownerOf(self).dispatchInterface().AddRef(); }
// This may drop the last reference, so nothing here reads self after the forwarded call returns.
ULONG STDMETHODCALLTYPE release(DualInterface* self) { return ownerOf(self).dispatchInterface().Release(); }
HRESULT STDMETHODCALLTYPE getTypeInfoCount(DualInterface* self, UINT* count) {
    return ownerOf(self).dispatchInterface().GetTypeInfoCount(count);
}
HRESULT STDMETHODCALLTYPE getTypeInfo(DualInterface* self, UINT index, LCID lcid, ITypeInfo** info) {
    return ownerOf(self).dispatchInterface().GetTypeInfo(index, lcid, info);
}
HRESULT STDMETHODCALLTYPE getIDsOfNames(DualInterface* self, REFIID iid, LPOLESTR* names, UINT count, LCID lcid,
                                        DISPID* ids) {
    return ownerOf(self).dispatchInterface().GetIDsOfNames(iid, names, count, lcid, ids);
}
HRESULT STDMETHODCALLTYPE invoke(DualInterface* self, DISPID id, REFIID iid, LCID lcid, WORD flags,
                                 DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argError) {
    return ownerOf(self).dispatchInterface().Invoke(id, iid, lcid, flags, params, result, excepInfo, argError);
}

// Three IUnknown slots and four IDispatch slots come first, so kMembers[0] sits at index 7 and
// kMembers[n] at 7 + n.
constexpr std::size_t kDispatchSlots = 7;
using MethodTable = std::array<const void*, kDispatchSlots + kMembers.size()>;

// The order is a binary contract: clients call by position, so the seven fixed entries must keep
// COM's order, and reordering kMembers moves the slots under compiled clients.
template <std::size_t... Slots>
MethodTable makeMethodTable(std::index_sequence<Slots...>) {
    return {reinterpret_cast<const void*>(&queryInterface), reinterpret_cast<const void*>(&addRef),
            reinterpret_cast<const void*>(&release), reinterpret_cast<const void*>(&getTypeInfoCount),
            reinterpret_cast<const void*>(&getTypeInfo), reinterpret_cast<const void*>(&getIDsOfNames),
            reinterpret_cast<const void*>(&invoke), slotEntry<Slots>()...};
}

// Built once, on first use, and kept until the process ends, so the raw pointer each DualInterface
// takes from it stays valid.
const MethodTable& theMethodTable() {
    static const MethodTable table = makeMethodTable(std::make_index_sequence<kMembers.size()>());
    return table;
}

}  // namespace

// The owner is kept as a plain pointer without a reference, so it must outlive this object.
DualInterface::DualInterface(DualInterfaceOwner& o) : methodTable(theMethodTable().data()), owner(&o) {}

}  // namespace tavrix::windows_platform::component
