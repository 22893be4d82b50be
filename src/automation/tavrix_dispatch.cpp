#include "automation/tavrix_dispatch.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "control/tavrix.h"

namespace tavrix {

namespace {

using typelib::Member;
using typelib::MemberKind;
using typelib::ValueType;

// Each argument a thunk sees holds exactly its parameter's type.
using Args = std::span<Variant* const>;
using Thunk = Variant (*)(Tavrix&, Args);

Integer& integerArg(Args a) { return std::get<Integer>(*a[0]); }
Long longArg(Args a) { return std::get<Long>(*a[0]); }
VBool boolArg(Args a) { return std::get<VariantBool>(*a[0]).value; }
Text& textArg(Args a) { return std::get<Text>(*a[0]); }
Variant boolResult(VBool b) { return VariantBool{b}; }

// No member takes more than one argument.
constexpr std::size_t kMaxArguments = 1;

struct Binding {
    std::string_view name;
    MemberKind kind;
    Thunk call;
};

// The members in slot order, as the type library lists them.
constexpr std::array<Binding, 70> kBindings{{
    {"Clear", MemberKind::Method, [](Tavrix& c, Args) -> Variant { c.Clear(); return {}; }},
    {"Read", MemberKind::Method, [](Tavrix& c, Args) -> Variant { c.Read(); return {}; }},
    {"DecodeTCON", MemberKind::Method, [](Tavrix& c, Args a) -> Variant { return c.DecodeTCON(textArg(a)); }},
    {"TextFrame", MemberKind::Method, [](Tavrix& c, Args a) -> Variant { return c.TextFrame(integerArg(a)); }},
    {"TextFrameNum", MemberKind::Method, [](Tavrix& c, Args) -> Variant { return c.TextFrameNum(); }},
    {"TextFrameName", MemberKind::Method, [](Tavrix& c, Args a) -> Variant { return c.TextFrameName(integerArg(a)); }},
    {"UDTextFrame", MemberKind::Method, [](Tavrix& c, Args a) -> Variant { return c.UDTextFrame(integerArg(a)); }},
    {"UDTextFrameNum", MemberKind::Method, [](Tavrix& c, Args) -> Variant { return c.UDTextFrameNum(); }},
    {"UDTextFrameDescription", MemberKind::Method,
     [](Tavrix& c, Args a) -> Variant { return c.UDTextFrameDescription(integerArg(a)); }},
    {"UFID", MemberKind::Method, [](Tavrix& c, Args a) -> Variant { return c.UFID(integerArg(a)); }},
    {"UFIDNum", MemberKind::Method, [](Tavrix& c, Args) -> Variant { return c.UFIDNum(); }},
    {"UFIDURL", MemberKind::Method, [](Tavrix& c, Args a) -> Variant { return c.UFIDURL(integerArg(a)); }},
    {"Save", MemberKind::Method, [](Tavrix& c, Args) -> Variant { c.Save(); return {}; }},
    {"Filename", MemberKind::PropertyGet, [](Tavrix& c, Args) -> Variant { return c.get_Filename(); }},
    {"Filename", MemberKind::PropertyPut, [](Tavrix& c, Args a) -> Variant { c.put_Filename(textArg(a)); return {}; }},
    {"MPEGVersion", MemberKind::PropertyGet, [](Tavrix& c, Args) -> Variant { return c.get_MPEGVersion(); }},
    {"MPEGVersion", MemberKind::PropertyPut,
     [](Tavrix& c, Args a) -> Variant { c.put_MPEGVersion(integerArg(a)); return {}; }},
    {"Layer", MemberKind::PropertyGet, [](Tavrix& c, Args) -> Variant { return c.get_Layer(); }},
    {"Layer", MemberKind::PropertyPut, [](Tavrix& c, Args a) -> Variant { c.put_Layer(integerArg(a)); return {}; }},
    {"Bitrate", MemberKind::PropertyGet, [](Tavrix& c, Args) -> Variant { return c.get_Bitrate(); }},
    {"Bitrate", MemberKind::PropertyPut, [](Tavrix& c, Args a) -> Variant { c.put_Bitrate(integerArg(a)); return {}; }},
    {"Frequency", MemberKind::PropertyGet, [](Tavrix& c, Args) -> Variant { return c.get_Frequency(); }},
    {"Frequency", MemberKind::PropertyPut, [](Tavrix& c, Args a) -> Variant { c.put_Frequency(longArg(a)); return {}; }},
    {"Mode", MemberKind::PropertyGet, [](Tavrix& c, Args) -> Variant { return c.get_Mode(); }},
    {"Mode", MemberKind::PropertyPut, [](Tavrix& c, Args a) -> Variant { c.put_Mode(longArg(a)); return {}; }},
    {"Copyright", MemberKind::PropertyGet, [](Tavrix& c, Args) -> Variant { return boolResult(c.get_Copyright()); }},
    {"Copyright", MemberKind::PropertyPut, [](Tavrix& c, Args a) -> Variant { c.put_Copyright(boolArg(a)); return {}; }},
    {"Original", MemberKind::PropertyGet, [](Tavrix& c, Args) -> Variant { return boolResult(c.get_Original()); }},
    {"Original", MemberKind::PropertyPut, [](Tavrix& c, Args a) -> Variant { c.put_Original(boolArg(a)); return {}; }},
    {"PrivateBit", MemberKind::PropertyGet, [](Tavrix& c, Args) -> Variant { return boolResult(c.get_PrivateBit()); }},
    {"PrivateBit", MemberKind::PropertyPut,
     [](Tavrix& c, Args a) -> Variant { c.put_PrivateBit(boolArg(a)); return {}; }},
    {"Emphasis", MemberKind::PropertyGet, [](Tavrix& c, Args) -> Variant { return c.get_Emphasis(); }},
    {"Emphasis", MemberKind::PropertyPut, [](Tavrix& c, Args a) -> Variant { c.put_Emphasis(longArg(a)); return {}; }},
    {"HaveTag", MemberKind::PropertyGet, [](Tavrix& c, Args) -> Variant { return c.get_HaveTag(); }},
    {"HaveTag", MemberKind::PropertyPut, [](Tavrix& c, Args a) -> Variant { c.put_HaveTag(longArg(a)); return {}; }},
    {"Artist", MemberKind::PropertyGet, [](Tavrix& c, Args) -> Variant { return c.get_Artist(); }},
    {"Artist", MemberKind::PropertyPut, [](Tavrix& c, Args a) -> Variant { c.put_Artist(textArg(a)); return {}; }},
    {"Song", MemberKind::PropertyGet, [](Tavrix& c, Args) -> Variant { return c.get_Song(); }},
    {"Song", MemberKind::PropertyPut, [](Tavrix& c, Args a) -> Variant { c.put_Song(textArg(a)); return {}; }},
    {"Album", MemberKind::PropertyGet, [](Tavrix& c, Args) -> Variant { return c.get_Album(); }},
    {"Album", MemberKind::PropertyPut, [](Tavrix& c, Args a) -> Variant { c.put_Album(textArg(a)); return {}; }},
    {"Year", MemberKind::PropertyGet, [](Tavrix& c, Args) -> Variant { return c.get_Year(); }},
    {"Year", MemberKind::PropertyPut, [](Tavrix& c, Args a) -> Variant { c.put_Year(textArg(a)); return {}; }},
    {"Comment", MemberKind::PropertyGet, [](Tavrix& c, Args) -> Variant { return c.get_Comment(); }},
    {"Comment", MemberKind::PropertyPut, [](Tavrix& c, Args a) -> Variant { c.put_Comment(textArg(a)); return {}; }},
    {"Genre", MemberKind::PropertyGet, [](Tavrix& c, Args) -> Variant { return c.get_Genre(); }},
    {"Genre", MemberKind::PropertyPut, [](Tavrix& c, Args a) -> Variant { c.put_Genre(textArg(a)); return {}; }},
    {"Track", MemberKind::PropertyGet, [](Tavrix& c, Args) -> Variant { return c.get_Track(); }},
    {"Track", MemberKind::PropertyPut, [](Tavrix& c, Args a) -> Variant { c.put_Track(integerArg(a)); return {}; }},
    {"Length", MemberKind::PropertyGet, [](Tavrix& c, Args) -> Variant { return c.get_Length(); }},
    {"Length", MemberKind::PropertyPut, [](Tavrix& c, Args a) -> Variant { c.put_Length(integerArg(a)); return {}; }},
    {"Trim", MemberKind::PropertyGet, [](Tavrix& c, Args) -> Variant { return boolResult(c.get_Trim()); }},
    {"Trim", MemberKind::PropertyPut, [](Tavrix& c, Args a) -> Variant { c.put_Trim(boolArg(a)); return {}; }},
    {"Picture", MemberKind::PropertyGet,
     [](Tavrix& c, Args) -> Variant { return ObjectRef::of(c.get_Picture()); }},
    {"Picture", MemberKind::PropertyPutRef,
     [](Tavrix& c, Args a) -> Variant { c.putref_Picture(std::get<ObjectRef>(*a[0]).picture); return {}; }},
    {"PictureDescription", MemberKind::PropertyGet,
     [](Tavrix& c, Args) -> Variant { return c.get_PictureDescription(); }},
    {"PictureDescription", MemberKind::PropertyPut,
     [](Tavrix& c, Args a) -> Variant { c.put_PictureDescription(textArg(a)); return {}; }},
    {"PictureID", MemberKind::PropertyGet, [](Tavrix& c, Args) -> Variant { return c.get_PictureID(); }},
    {"PictureID", MemberKind::PropertyPut, [](Tavrix& c, Args a) -> Variant { c.put_PictureID(integerArg(a)); return {}; }},
    {"ShowAbout", MemberKind::Method, [](Tavrix& c, Args) -> Variant { c.ShowAbout(); return {}; }},
    {"LinkFrame", MemberKind::Method, [](Tavrix& c, Args a) -> Variant { return c.LinkFrame(integerArg(a)); }},
    {"LinkFrameNum", MemberKind::Method, [](Tavrix& c, Args) -> Variant { return c.LinkFrameNum(); }},
    {"LinkFrameName", MemberKind::Method, [](Tavrix& c, Args a) -> Variant { return c.LinkFrameName(integerArg(a)); }},
    {"UDLinkFrame", MemberKind::Method, [](Tavrix& c, Args a) -> Variant { return c.UDLinkFrame(integerArg(a)); }},
    {"UDLinkFrameNum", MemberKind::Method, [](Tavrix& c, Args) -> Variant { return c.UDLinkFrameNum(); }},
    {"UDLinkFrameDescription", MemberKind::Method,
     [](Tavrix& c, Args a) -> Variant { return c.UDLinkFrameDescription(integerArg(a)); }},
    {"InvolvedPeople", MemberKind::Method, [](Tavrix& c, Args a) -> Variant { return c.InvolvedPeople(integerArg(a)); }},
    {"InvolvedPeopleNum", MemberKind::Method, [](Tavrix& c, Args) -> Variant { return c.InvolvedPeopleNum(); }},
    {"InvolvedPeopleInvolvement", MemberKind::Method,
     [](Tavrix& c, Args a) -> Variant { return c.InvolvedPeopleInvolvement(integerArg(a)); }},
    {"MCDI", MemberKind::Method, [](Tavrix& c, Args) -> Variant { return c.MCDI(); }},
}};

std::span<const Member> members() {
    static const std::span<const Member> all = [] {
        const auto list = typelib::tavrixTypeLibrary().members;
        if (list.size() != kBindings.size()) throw std::logic_error("dispatch bindings out of step");
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].name != kBindings[i].name || list[i].kind != kBindings[i].kind ||
                list[i].parameters.size() > kMaxArguments)
                throw std::logic_error("dispatch binding out of step at " + std::string(list[i].name));
        return list;
    }();
    return all;
}

unsigned flagOf(MemberKind kind) {
    switch (kind) {
        case MemberKind::Method: return InvokeMethod;
        case MemberKind::PropertyGet: return InvokePropertyGet;
        case MemberKind::PropertyPut: return InvokePropertyPut;
        case MemberKind::PropertyPutRef: return InvokePropertyPutRef;
    }
    return 0;
}

bool holdsExactly(const Variant& v, ValueType type) {
    switch (type) {
        case ValueType::Integer: return std::holds_alternative<Integer>(v);
        case ValueType::Long:
        case ValueType::Mode:
        case ValueType::Emphasis:
        case ValueType::HaveTag: return std::holds_alternative<Long>(v);
        case ValueType::Boolean: return std::holds_alternative<VariantBool>(v);
        case ValueType::String: return std::holds_alternative<Text>(v);
        case ValueType::Picture: return std::holds_alternative<ObjectRef>(v);
        case ValueType::None: return false;
    }
    return false;
}

Variant coerced(const Variant& v, ValueType type) {
    switch (type) {
        case ValueType::Integer: return variantToInteger(v);
        case ValueType::Long:
        case ValueType::Mode:
        case ValueType::Emphasis:
        case ValueType::HaveTag: return variantToLong(v);
        case ValueType::Boolean: return VariantBool{variantToBool(v)};
        case ValueType::String: return variantToText(v);
        case ValueType::Picture: return ObjectRef::of(variantToPicture(v));
        case ValueType::None: break;
    }
    raise(err::TypeMismatch);
}

DispatchStatus statusOfCoercion(const RuntimeError& e) {
    return e.number() == err::Overflow ? DispatchStatus::Overflow : DispatchStatus::TypeMismatch;
}

}  // namespace

bool sameNameIgnoringCase(std::u16string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto fold = [](char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (fold(a[i]) != fold(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

TavrixDispatch::TavrixDispatch(Tavrix& control) : control_(control) {}

TavrixDispatch::~TavrixDispatch() {
    for (const auto& sink : sinks_) control_.unadvise(sink.get());
}

std::optional<DispId> TavrixDispatch::idOfName(std::u16string_view name) {
    for (const Member& m : members())
        if (sameNameIgnoringCase(name, m.name)) return m.id;
    return std::nullopt;
}

const Member* TavrixDispatch::member(DispId id, unsigned flags) const {
    for (const Member& m : members())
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
                temporaries[i] = coerced(args[i], p.type);
            } catch (const RuntimeError& e) {
                return DispatchResult::failure(statusOfCoercion(e), e);
            }
            target = &temporaries[i];
        }
        prepared[i] = target;
    }

    const std::size_t slot = static_cast<std::size_t>(m - members().data());
    try {
        return {DispatchStatus::Ok, kBindings[slot].call(control_, Args(prepared.data(), args.size())), {}};
    } catch (const RuntimeError& e) {
        return DispatchResult::failure(DispatchStatus::Exception, e);
    }
}

void TavrixDispatch::advise(Dispatch& sink) {
    auto adapter = std::make_unique<DispatchEventSink>(sink);
    control_.advise(adapter.get());
    sinks_.push_back(std::move(adapter));
}

void TavrixDispatch::unadvise(Dispatch& sink) {
    std::erase_if(sinks_, [&](const std::unique_ptr<DispatchEventSink>& adapter) {
        if (&adapter->sink() != &sink) return false;
        control_.unadvise(adapter.get());
        return true;
    });
}

}  // namespace tavrix
