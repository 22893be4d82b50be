/*
 * Turns late-bound calls into calls of the control: a name gives an ID, the ID and the call flags
 * give a row of kMembers, and the row's function runs with arguments of the declared types. A
 * RuntimeError on the way comes back as a DispatchResult. The object also owns the adapters that
 * carry the control's events to dispatch sinks, and it uses the control in its destructor, so the
 * control must outlive it.
 */
#include "automation/tavrix_dispatch.h"

#include <algorithm>
#include <array>

#include "control/member_table.h"
#include "control/tavrix.h"

namespace tavrix {

namespace {

using typelib::Member;
using typelib::MemberKind;
using typelib::ValueType;

// No member takes more than one argument.
constexpr std::size_t kMaxArguments = 1;
// invoke keeps its arguments in arrays of this fixed size, so a member with more parameters has to
// stop the build here.
static_assert([] {
    for (const Member& m : kMembers)
        if (m.parameters.size() > kMaxArguments) return false;
    return true;
}());

// Tests without converting. Int32 and the three enumeration types all travel as Long, so an
// Integer variable does not match a Mode parameter.
bool holdsExactly(const Variant& v, ValueType type) {
    switch (type) {
        case ValueType::Int16: return std::holds_alternative<Integer>(v);
        case ValueType::Int32:
        case ValueType::Mode:
        case ValueType::Emphasis:
        case ValueType::HaveTag: return std::holds_alternative<Long>(v);
        case ValueType::Boolean: return std::holds_alternative<VariantBool>(v);
        case ValueType::String: return std::holds_alternative<Text>(v);
        case ValueType::PictureObject: return std::holds_alternative<ObjectRef>(v);
        case ValueType::None: return false;
    }
    return false;
}

Variant coerced(const Variant& v, ValueType type) {
    switch (type) {
        case ValueType::Int16: return variantToInteger(v);
        case ValueType::Int32:
        case ValueType::Mode:
        case ValueType::Emphasis:
        case ValueType::HaveTag: return variantToLong(v);
        case ValueType::Boolean: return VariantBool{variantToBool(v)};
        case ValueType::String: return variantToText(v);
        case ValueType::PictureObject: return ObjectRef::of(variantToPicture(v));
        case ValueType::None: break;
    }
    raise(err::TypeMismatch);
}

// Any error but an overflow counts as a type mismatch; the caller still gets the original error
// beside the status.
DispatchStatus statusOfCoercion(const RuntimeError& e) {
    return e.number() == err::Overflow ? DispatchStatus::Overflow : DispatchStatus::TypeMismatch;
}

}  // namespace

// Folds ASCII letters only, as in r (114) to R (82); other characters must be equal.
bool sameNameIgnoringCase(std::u16string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    // Going through unsigned char keeps a byte above 127 from turning into a negative number when
    // it is widened.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

TavrixDispatch::TavrixDispatch(Tavrix& control) : control_(control) {}

TavrixDispatch::~TavrixDispatch() {
    for (const auto& sink : sinks_) control_.unadvise(sink.get());
}

// The first row of that name decides, so the get and put rows of a property must share one ID; the
// flags tell them apart later.
std::optional<DispId> TavrixDispatch::idOfName(std::u16string_view name) {
    for (const Member& m : kMembers)
        if (sameNameIgnoringCase(name, m.name)) return m.id;
    return std::nullopt;
}

// The flags may hold several bits, since a client cannot always tell a method from a property
// read. The first matching row then wins.
const Member* TavrixDispatch::member(DispId id, unsigned flags) const {
    for (const Member& m : kMembers)
        if (m.id == id && (flagOf(m.kind) & flags)) return &m;
    return nullptr;
}

DispatchResult TavrixDispatch::invoke(DispId id, unsigned flags, std::span<Variant> args) {
    const Member* m = member(id, flags);
    if (!m) return DispatchResult::failure(DispatchStatus::MemberNotFound, RuntimeError(err::NoSuchMember));
    if (args.size() != m->parameters.size())
        return DispatchResult::failure(DispatchStatus::BadParamCount, RuntimeError(err::WrongArgumentCount));

    // A by-reference argument of the parameter's own type is the caller's
    // variable itself; any other argument is converted into a temporary, so
    // that a by-reference argument of another type keeps its value.
    std::array<Variant, kMaxArguments> temporaries;
    std::array<Variant*, kMaxArguments> prepared{};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const typelib::Parameter& p = m->parameters[i];
        Variant* target = nullptr;
        if (const auto* ref = std::get_if<VariantRef>(&args[i]); ref && p.byRef && ref->target &&
                                                                  holdsExactly(*ref->target, p.type))
            target = ref->target;
        if (!target) {
            try {
                // The argument may still be a VariantRef at this point, when its variable was not
                // of the parameter's type.
                temporaries[i] = coerced(args[i], p.type);
            } catch (const RuntimeError& e) {
                return DispatchResult::failure(statusOfCoercion(e), e);
            }
            target = &temporaries[i];
        }
        prepared[i] = target;
    }

    // Only a RuntimeError is turned into a result; other exceptions pass through to the caller.
    try {
        return {DispatchStatus::Ok, m->call(control_, MemberArgs(prepared.data(), args.size())), {}};
    } catch (const RuntimeError& e) {
        return DispatchResult::failure(DispatchStatus::Exception, e);
    }
}

void TavrixDispatch::advise(Dispatch& sink) {
    // Room first, so that the control never holds an adapter this does not.
    auto adapter = std::make_unique<DispatchEventSink>(sink);
    sinks_.reserve(sinks_.size() + 1);
    control_.advise(adapter.get());
    sinks_.push_back(std::move(adapter));
}

// Removes every adapter made for that sink, compared by address; an unknown sink changes nothing.
// The control lets go of an adapter before it is destroyed.
void TavrixDispatch::unadvise(Dispatch& sink) {
    std::erase_if(sinks_, [&](const std::unique_ptr<DispatchEventSink>& adapter) {
        if (&adapter->sink() != &sink) return false;
        control_.unadvise(adapter.get());
        return true;
    });
}

}  // namespace tavrix
