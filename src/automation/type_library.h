#pragma once
// The control's type library as data: what a host learns of the control
// before it creates one. Its members are the member table's; the library,
// its type infos, the event interface and the enumerations are here. The IDL
// printer, the dispatch adapter and the tests all read this one description.
#include <cstdint>
#include <span>
#include <string_view>

#include "control/member_table.h"

namespace tavrix::typelib {

// The members' own descriptions are the member table's.
using tavrix::DispId;
using tavrix::kDispIdAboutBox;
using tavrix::Member;
using tavrix::MemberKind;
using tavrix::Parameter;
using tavrix::ValueType;

// The name of the argument that carries a member's result in the interface's
// method table, where every member returns an HRESULT.
inline constexpr std::string_view kResultName = "result";

struct Version {
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
};

enum class TypeKind { DualInterface, CoClass, EventInterface, Enumeration };

enum TypeFlag : std::uint32_t {
    FlagHidden = 1u << 0,
    FlagDual = 1u << 1,
    FlagNonExtensible = 1u << 2,
    FlagOleAutomation = 1u << 3,
    FlagDispatchable = 1u << 4,
    FlagControl = 1u << 5,
};

struct TypeInfo {
    std::string_view name;
    TypeKind kind;
    std::string_view guid;  // registry form without braces, upper case
    Version version;
    std::uint32_t flags;
};

struct EnumConstant {
    std::string_view name;
    std::int32_t value;
    std::string_view helpString;
};

struct Enumeration {
    std::string_view name;
    std::span<const EnumConstant> constants;
};

struct ImportedLibrary {
    std::string_view name;
    std::string_view fileName;
    std::string_view guid;
    Version version;
};

struct LibraryAttributes {
    std::string_view name;
    std::string_view guid;
    Version version;
    std::uint32_t lcid;
    std::string_view helpString;
    std::uint32_t flags;
    ImportedLibrary import;
};

struct CoClassInterfaces {
    std::string_view defaultInterface;
    std::string_view defaultSource;
};

struct TypeLibrary {
    LibraryAttributes library;
    std::span<const TypeInfo> typeInfos;   // in the library's order
    std::span<const Member> members;       // of the dual interface, in slot order
    std::span<const Member> events;        // of the event interface
    std::span<const Enumeration> enumerations;
    CoClassInterfaces coclass;
};

const TypeLibrary& tavrixTypeLibrary();

// Lookups into the library.
const TypeInfo& typeInfo(const TypeLibrary& library, TypeKind kind);
const Enumeration* enumeration(const TypeLibrary& library, std::string_view name);
std::string_view enumerationName(ValueType type);  // "" for types that are none

}  // namespace tavrix::typelib
