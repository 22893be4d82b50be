// The type library file that the build wrote, as the system reads it back:
// each attribute of the library, its type infos, the members of both
// interfaces and the enumerations, against the control's own description.
#include <gtest/gtest.h>
#include <windows.h>
#include <oaidl.h>
#include <ocidl.h>
#include <oleauto.h>

#include <cstdio>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "automation/idl_printer.h"
#include "automation/type_library.h"
#include "scratch_folder.h"
#include "windows/owned.h"
#include "windows/typelib/type_library_writer.h"

namespace tavrix::typelib {
namespace {

using windows_platform::ComRef;

// --- Reading the file through the system -------------------------------------

std::string narrow(BSTR text) {
    // Takes ownership of text and frees it once copied, so the caller must not use it again. A
    // null BSTR gives an empty string: the loop tests the pointer and SysFreeString accepts null.
    // Each UTF-16 unit becomes one char, which keeps ASCII text as it is.
    std::string out;
    for (UINT i = 0; text && i < SysStringLen(text); ++i) out += static_cast<char>(text[i]);
    SysFreeString(text);
    return out;
}

// Strings joined without operator+, of which GCC 12 misreads a few.
std::string join(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (const std::string_view part : parts) out += part;
    return out;
}

// StringFromGUID2 writes 38 characters and a terminating null, which fit in the 40. The loop
// starts behind the opening brace and stops at the closing one, which leaves the 36 characters of
// the bare GUID.
std::string guidText(const GUID& guid) {
    wchar_t text[40] = {};
    StringFromGUID2(guid, text, 40);
    std::string out;
    for (const wchar_t* c = text + 1; *c && *c != L'}'; ++c) out += static_cast<char>(*c);
    return out;
}

// The file of this build, by its full path as the loader wants it.
std::wstring typeLibraryFile() {
    const std::string unix = TAVRIX_TYPELIB_FILE;
    const std::wstring given(unix.begin(), unix.end());
    wchar_t full[MAX_PATH] = {};
    // A relative path is resolved against the current directory of the test process.
    GetFullPathNameW(given.c_str(), MAX_PATH, full, nullptr);
    return full;
}

// The library is loaded on the first call and shared by the tests; its reference is kept until the
// process ends. A failed load is reported once, in the test that came first. Later calls return
// the same pointer without another try, so the tests check it for null before they use it.
ITypeLib* writtenLibrary() {
    static ITypeLib* const library = [] {
        ITypeLib* loaded = nullptr;
        // REGKIND_NONE loads the file without registering it, so the test leaves the registry
        // alone.
        const HRESULT hr = LoadTypeLibEx(typeLibraryFile().c_str(), REGKIND_NONE, &loaded);
        EXPECT_EQ(hr, S_OK) << "loading the written type library";
        return loaded;
    }();
    return library;
}

// A copy of what GetDocumentation reports. It owns its strings, so it stays valid after the BSTRs
// are freed.
struct Documentation {
    std::string name;
    std::string help;
    DWORD helpContext = 0;
    std::string helpFile;
};

Documentation documentation(ITypeInfo* info, MEMBERID member) {
    BSTR name = nullptr, help = nullptr, file = nullptr;
    Documentation out;
    // A failure here is recorded and the function goes on: the ASSERT macros return without a
    // value and so cannot stand in a function that returns one. The same holds for the other
    // helpers that read the file.
    EXPECT_EQ(info->GetDocumentation(member, &name, &help, &out.helpContext, &file), S_OK);
    out.name = narrow(name);
    out.help = narrow(help);
    out.helpFile = narrow(file);
    return out;
}

// MEMBERID_NIL asks for the documentation of the type itself and not of one of its members.
std::string nameOf(ITypeInfo* info) { return documentation(info, MEMBERID_NIL).name; }

// The fields of a TYPEATTR that the tests compare, copied so that they outlive it. functions,
// variables and interfaces are counts; methodTableSize is in bytes.
struct Attributes {
    TYPEKIND kind;
    GUID guid;
    WORD major, minor, flags;
    WORD functions, variables, interfaces;
    WORD methodTableSize;
};

Attributes attributes(ITypeInfo* info) {
    TYPEATTR* attr = nullptr;
    EXPECT_EQ(info->GetTypeAttr(&attr), S_OK);
    // The values are matched to the fields by position, so a field moved in Attributes has to move
    // here too. The copy comes before ReleaseTypeAttr, after which attr must not be read.
    const Attributes out{attr->typekind, attr->guid,  attr->wMajorVerNum, attr->wMinorVerNum, attr->wTypeFlags,
                         attr->cFuncs,   attr->cVars, attr->cImplTypes,   attr->cbSizeVft};
    info->ReleaseTypeAttr(attr);
    return out;
}

ComRef<ITypeInfo> typeInfo(UINT index) {
    ComRef<ITypeInfo> info;
    EXPECT_EQ(writtenLibrary()->GetTypeInfo(index, info.put()), S_OK);
    return info;
}

// Goes through the type infos in the library's order and compares names exactly, case included.
// When none matches, the test is marked as failed and the caller gets an empty reference.
ComRef<ITypeInfo> typeInfoNamed(std::string_view name) {
    for (UINT i = 0; i < writtenLibrary()->GetTypeInfoCount(); ++i) {
        ComRef<ITypeInfo> info = typeInfo(i);
        if (nameOf(info.get()) == name) return info;
    }
    ADD_FAILURE() << "no type info " << name;
    return {};
}

// Two steps: the index gives a reference handle, and the same type info turns the handle into the
// type. Index 0 of an interface is its base; for a class the index picks one of the interfaces it
// lists.
ComRef<ITypeInfo> implemented(ITypeInfo* info, UINT index) {
    HREFTYPE reference = 0;
    ComRef<ITypeInfo> out;
    EXPECT_EQ(info->GetRefTypeOfImplType(index, &reference), S_OK);
    EXPECT_EQ(info->GetRefTypeInfo(reference, out.put()), S_OK);
    return out;
}

// The library that a type info lives in: its GUID and version.
std::string containingLibrary(ITypeInfo* info) {
    ComRef<ITypeLib> library;
    UINT index = 0;
    EXPECT_EQ(info->GetContainingTypeLib(library.put(), &index), S_OK);
    TLIBATTR* attr = nullptr;
    EXPECT_EQ(library->GetLibAttr(&attr), S_OK);
    // The text has the form "00020430-0000-0000-C000-000000000046 2.0". typeText relies on the
    // GUID standing first when it compares the start of the text.
    const std::string out =
        guidText(attr->guid) + " " + std::to_string(attr->wMajorVerNum) + "." + std::to_string(attr->wMinorVerNum);
    library->ReleaseTLibAttr(attr);
    return out;
}

// A type as a declaration spells it; a type of another type info by that
// one's name.
std::string typeText(ITypeInfo* info, const TYPEDESC& type) {
    // The spellings must match those of expectedType, because the tests compare strings. A pointer
    // is spelled by a call for the type it points to, so VT_PTR to VT_I2 gives "short*".
    switch (type.vt) {
        case VT_VOID: return "void";
        case VT_HRESULT: return "HRESULT";
        case VT_I2: return "short";
        case VT_I4: return "long";
        case VT_BOOL: return "VARIANT_BOOL";
        case VT_BSTR: return "BSTR";
        case VT_PTR: return typeText(info, *type.lptdesc) + "*";
        case VT_USERDEFINED: {
            ComRef<ITypeInfo> referenced;
            // An hreftype has meaning only for the type info that handed it out, so info must be
            // the one that the TYPEDESC came from.
            EXPECT_EQ(info->GetRefTypeInfo(type.hreftype, referenced.put()), S_OK);
            // A type of another library by its GUID, one of ours by name.
            if (!containingLibrary(referenced.get()).starts_with(tavrixTypeLibrary().library.guid))
                return join({"{", guidText(attributes(referenced.get()).guid), "}"});
            return nameOf(referenced.get());
        }
        // A type not listed above keeps its number in the text, so that a failed comparison shows
        // it: VT_R8, which is 5, gives "vt 5".
        default: return join({"vt ", std::to_string(type.vt)});
    }
}

std::string argumentText(ITypeInfo* info, const ELEMDESC& element) {
    const USHORT flags = element.paramdesc.wParamFlags;
    // The words are added in a fixed order, the one that expectedArguments writes. PARAMFLAG_FIN
    // and PARAMFLAG_FOUT on a pointer to VT_I2 give "[in, out] short*".
    std::vector<std::string> attributes;
    if (flags & PARAMFLAG_FIN) attributes.push_back("in");
    if (flags & PARAMFLAG_FOUT) attributes.push_back("out");
    if (flags & PARAMFLAG_FRETVAL) attributes.push_back("retval");
    if (flags & PARAMFLAG_FOPT) attributes.push_back("optional");
    std::string out = "[";
    for (std::size_t i = 0; i < attributes.size(); ++i) out += join({i ? ", " : "", attributes[i]});
    return join({out, "] ", typeText(info, element.tdesc)});
}

// One FUNCDESC in a form that can be compared and printed, with its types already turned into
// text. methodTableOffset is in bytes.
struct Function {
    MEMBERID id;
    FUNCKIND kind;
    INVOKEKIND invoke;
    CALLCONV callingConvention;
    WORD flags;
    SHORT methodTableOffset;
    SHORT optionalArguments;
    std::string result;
    std::vector<std::string> arguments;
};

Function function(ITypeInfo* info, UINT index) {
    FUNCDESC* desc = nullptr;
    EXPECT_EQ(info->GetFuncDesc(index, &desc), S_OK);
    // Initialised by position, in the order of Function's fields. The arguments start empty and
    // are filled by the loop below, before the descriptor is released.
    Function out{desc->memid,      desc->funckind, desc->invkind,
                 desc->callconv,   desc->wFuncFlags, desc->oVft,
                 desc->cParamsOpt, typeText(info, desc->elemdescFunc.tdesc), {}};
    for (SHORT i = 0; i < desc->cParams; ++i) out.arguments.push_back(argumentText(info, desc->lprgelemdescParam[i]));
    info->ReleaseFuncDesc(desc);
    return out;
}

std::vector<std::string> names(ITypeInfo* info, MEMBERID member) {
    // GetNames puts the member's own name first and its parameters' names after it. The array has
    // room for the member and 15 parameters. The caller owns the strings, and narrow frees each
    // one as it copies it.
    BSTR found[16] = {};
    UINT count = 0;
    EXPECT_EQ(info->GetNames(member, found, 16, &count), S_OK);
    std::vector<std::string> out;
    for (UINT i = 0; i < count; ++i) out.push_back(narrow(found[i]));
    return out;
}

// The index of an interface's first own function: a dispatch view lists the
// members of IUnknown and IDispatch ahead of its own, restricted.
UINT firstOwnFunction(ITypeInfo* info, std::size_t own) {
    // The count covers inherited and own functions, and the own ones come last. With 77 functions
    // of which 70 are own, 7 are inherited and the first own function has index 7. Each function
    // ahead of that index must be restricted, which shows that the split falls in the right place.
    const WORD count = attributes(info).functions;
    EXPECT_GE(count, own);
    const UINT inherited = count - static_cast<UINT>(own);
    for (UINT i = 0; i < inherited; ++i)
        EXPECT_TRUE(function(info, i).flags & FUNCFLAG_FRESTRICTED) << "inherited member " << i;
    return inherited;
}

// --- What the control's description asks for ---------------------------------

// The automation types of the interface's table of members.
std::string expectedType(ValueType type) {
    // Spelled as typeText spells what it reads from the file. A type of another library is
    // therefore its GUID in braces, and an enumeration of this library its bare name.
    switch (type) {
        case ValueType::None: return "void";
        case ValueType::Int16: return "short";
        case ValueType::Int32: return "long";
        case ValueType::Boolean: return "VARIANT_BOOL";
        case ValueType::String: return "BSTR";
        // IPictureDisp, of the standard automation library.
        case ValueType::PictureObject: return "{7BF80981-BF32-101A-8BBB-00AA00300CAB}*";
        case ValueType::Mode: return "propMode";
        case ValueType::Emphasis: return "propEmphasis";
        case ValueType::HaveTag: return "propHaveTag";
    }
    // Reached only by a value without a case above. typeText does not use this spelling, so the
    // comparison with the file fails.
    return "?";
}

INVOKEKIND expectedInvoke(MemberKind kind) {
    switch (kind) {
        case MemberKind::Method: return INVOKE_FUNC;
        case MemberKind::PropertyGet: return INVOKE_PROPERTYGET;
        case MemberKind::PropertyPut: return INVOKE_PROPERTYPUT;
        case MemberKind::PropertyPutRef: return INVOKE_PROPERTYPUTREF;
    }
    return INVOKE_FUNC;
}

std::vector<std::string> expectedArguments(const Member& m) {
    // Holds the declared parameters only; the method table test adds the result itself. An Int16
    // parameter gives "[in, out] short*" by reference and "[in] short" by value.
    std::vector<std::string> out;
    for (const Parameter& p : m.parameters)
        out.push_back(p.byRef ? join({"[in, out] ", expectedType(p.type), "*"})
                              : join({"[in] ", expectedType(p.type)}));
    return out;
}

// The names a host gets for a member: a put's value goes unnamed, and a put
// shares the names of its property's get.
std::vector<std::string> expectedNames(const Member& m, bool methodTable) {
    // The member's name comes first, as GetNames returns it. With methodTable set, a result adds
    // one more name at the end, because there it is a parameter; in the dispatch view it is the
    // return value and has no name.
    std::vector<std::string> out{std::string(m.name)};
    if (m.kind == MemberKind::PropertyGet || m.kind == MemberKind::Method)
        for (const Parameter& p : m.parameters) out.emplace_back(p.name);
    if (methodTable && m.result != ValueType::None) out.emplace_back(kResultName);
    return out;
}

// GetNames and GetDocumentation are asked by id, and the accessors of one property share an id.
// The tests therefore compare their answers with the first member of that id. The last line is a
// fallback for an unknown id; the callers here pass ids taken from the same table.
const Member& firstWithId(DispId id) {
    for (const Member& m : tavrixTypeLibrary().members)
        if (m.id == id) return m;
    return tavrixTypeLibrary().members.front();
}

// --- The library ---------------------------------------------------------------

TEST(TypeLibraryFile, CarriesTheLibraryAttributes) {
    ITypeLib* library = writtenLibrary();
    ASSERT_NE(library, nullptr);
    TLIBATTR* attr = nullptr;
    ASSERT_EQ(library->GetLibAttr(&attr), S_OK);
    EXPECT_EQ(guidText(attr->guid), tavrixTypeLibrary().library.guid);
    EXPECT_EQ(attr->lcid, 0x409u);
    EXPECT_EQ(attr->wMajorVerNum, 2);
    EXPECT_EQ(attr->wMinorVerNum, 0);
    // The loader adds that the library came from a file.
    EXPECT_EQ(attr->wLibFlags & ~LIBFLAG_FHASDISKIMAGE, LIBFLAG_FCONTROL);
#ifdef _WIN64
    // The expected system follows the bitness of this test, so the library has to be written for
    // the same one.
    EXPECT_EQ(attr->syskind, SYS_WIN64);
#else
    EXPECT_EQ(attr->syskind, SYS_WIN32);
#endif
    library->ReleaseTLibAttr(attr);

    BSTR name = nullptr, help = nullptr, file = nullptr;
    // Starts at 1 so that the check for 0 below shows that the call stored a value.
    DWORD context = 1;
    // Index -1 asks for the documentation of the library itself and not of one of its type infos.
    ASSERT_EQ(library->GetDocumentation(-1, &name, &help, &context, &file), S_OK);
    EXPECT_EQ(narrow(name), "KoratelTavrix3");
    EXPECT_EQ(narrow(help), "Koratel Tavrix 3.0 beta 2");
    EXPECT_EQ(context, 0u);
    EXPECT_EQ(narrow(file), "");
}

// The flags of the method table. The dispatch view is expected to have the same ones but for
// TYPEFLAG_FOLEAUTOMATION.
constexpr WORD kDualFlags =
    TYPEFLAG_FHIDDEN | TYPEFLAG_FDUAL | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE;

TEST(TypeLibraryFile, HoldsItsTypeInfosInOrderWithTheirKindsVersionsAndFlags) {
    constexpr WORD kDispatchable = TYPEFLAG_FDISPATCHABLE;
    const struct {
        const char* name;
        TYPEKIND kind;
        WORD flags;
    } expected[] = {
        // The dual interface as hosts see it first, its dispatch view: the
        // system reports OLE-automation compatibility on the method table
        // alone (checked with the method table below).
        {"_Tavrix", TKIND_DISPATCH, kDualFlags & ~TYPEFLAG_FOLEAUTOMATION},
        {"Tavrix", TKIND_COCLASS, TYPEFLAG_FCONTROL},
        {"__Tavrix", TKIND_DISPATCH, TYPEFLAG_FHIDDEN | TYPEFLAG_FNONEXTENSIBLE | kDispatchable},
        {"propMode", TKIND_ENUM, 0},
        {"propEmphasis", TKIND_ENUM, 0},
        {"propHaveTag", TKIND_ENUM, 0},
    };
    ASSERT_NE(writtenLibrary(), nullptr);
    // The count has to agree before the loop, which uses one index for the file, this table and
    // the type infos of the description. All three must therefore keep the same order.
    ASSERT_EQ(writtenLibrary()->GetTypeInfoCount(), std::size(expected));
    const auto infos = tavrixTypeLibrary().typeInfos;
    for (UINT i = 0; i < std::size(expected); ++i) {
        const ComRef<ITypeInfo> info = typeInfo(i);
        const Attributes attr = attributes(info.get());
        EXPECT_EQ(nameOf(info.get()), expected[i].name);
        EXPECT_EQ(attr.kind, expected[i].kind) << expected[i].name;
        EXPECT_EQ(attr.flags, expected[i].flags) << expected[i].name;
        EXPECT_EQ(attr.major, 1) << expected[i].name;
        EXPECT_EQ(attr.minor, 0) << expected[i].name;
        EXPECT_EQ(guidText(attr.guid), infos[i].guid) << expected[i].name;
        // The library also reports the kind by index, without the type info being opened; both
        // answers have to agree.
        TYPEKIND kind{};
        EXPECT_EQ(writtenLibrary()->GetTypeInfoType(i, &kind), S_OK);
        EXPECT_EQ(kind, expected[i].kind) << expected[i].name;
    }
}

// Both interfaces build on IDispatch, the picture is IPictureDisp: both of
// the standard automation library, which the file imports.
TEST(TypeLibraryFile, ImportsTheStandardAutomationLibrary) {
    ASSERT_NE(writtenLibrary(), nullptr);
    // Written in the form that containingLibrary returns: GUID, space, version.
    constexpr const char* kStdole = "00020430-0000-0000-C000-000000000046 2.0";
    for (const char* name : {"_Tavrix", "__Tavrix"}) {
        const ComRef<ITypeInfo> info = typeInfoNamed(name);
        // The first implemented type of an interface is the one it derives from.
        const ComRef<ITypeInfo> base = implemented(info.get(), 0);
        EXPECT_EQ(nameOf(base.get()), "IDispatch") << name;
        EXPECT_EQ(containingLibrary(base.get()), kStdole) << name;
    }

    const ComRef<ITypeInfo> dual = typeInfoNamed("_Tavrix");
    MEMBERID picture = 0;
    BSTR pictureName = SysAllocString(L"Picture");
    // Finds the id of Picture by its name, so the test does not depend on its number or its place
    // in the table.
    ASSERT_EQ(dual->GetIDsOfNames(&pictureName, 1, &picture), S_OK);
    SysFreeString(pictureName);
    // Counted so that the test cannot pass without having met the property: the checks inside the
    // loop run only for a match.
    int pictureGets = 0;
    for (UINT i = 0; i < attributes(dual.get()).functions; ++i) {
        FUNCDESC* desc = nullptr;
        ASSERT_EQ(dual->GetFuncDesc(i, &desc), S_OK);
        // The accessors of a property share its id, so the invoke kind is needed to pick out the
        // get.
        if (desc->memid == picture && desc->invkind == INVOKE_PROPERTYGET) {
            ++pictureGets;
            const TYPEDESC& type = desc->elemdescFunc.tdesc;
            // lptdesc and hreftype share storage in a TYPEDESC, and vt tells which of them is
            // valid. Each vt is therefore asserted before the field that depends on it is read.
            ASSERT_EQ(type.vt, VT_PTR);
            ASSERT_EQ(type.lptdesc->vt, VT_USERDEFINED);
            ComRef<ITypeInfo> pictureType;
            ASSERT_EQ(dual->GetRefTypeInfo(type.lptdesc->hreftype, pictureType.put()), S_OK);
            EXPECT_EQ(guidText(attributes(pictureType.get()).guid), "7BF80981-BF32-101A-8BBB-00AA00300CAB");
            EXPECT_EQ(containingLibrary(pictureType.get()), kStdole);
        }
        dual->ReleaseFuncDesc(desc);
    }
    EXPECT_EQ(pictureGets, 1);
}

TEST(TypeLibraryFile, EnumerationsHoldTheirConstantsWithHelpStrings) {
    ASSERT_NE(writtenLibrary(), nullptr);
    for (const Enumeration& e : tavrixTypeLibrary().enumerations) {
        const ComRef<ITypeInfo> info = typeInfoNamed(e.name);
        // Asserted, so that the loop's index is valid both for the file's variables and for the
        // description's constants.
        ASSERT_EQ(attributes(info.get()).variables, e.constants.size()) << e.name;
        for (UINT i = 0; i < e.constants.size(); ++i) {
            const EnumConstant& c = e.constants[i];
            VARDESC* desc = nullptr;
            ASSERT_EQ(info->GetVarDesc(i, &desc), S_OK);
            // lpvarValue holds a value only for a variable of kind VAR_CONST.
            EXPECT_EQ(desc->varkind, VAR_CONST) << c.name;
            EXPECT_EQ(desc->elemdescVar.tdesc.vt, VT_I4) << c.name;
            ASSERT_NE(desc->lpvarValue, nullptr);
            EXPECT_EQ(desc->lpvarValue->vt, VT_I4) << c.name;
            EXPECT_EQ(desc->lpvarValue->lVal, c.value) << c.name;
            // The VARDESC has no name in it; the name and the help string are looked up by its
            // memid, which must be read before the descriptor is released.
            const Documentation doc = documentation(info.get(), desc->memid);
            EXPECT_EQ(doc.name, c.name);
            EXPECT_EQ(doc.help, c.helpString);
            info->ReleaseVarDesc(desc);
        }
    }
}

// --- The dual interface ----------------------------------------------------------

// The dispatch view, which hosts see first: after the members of IDispatch
// and IUnknown, each member with its result as the call's value.
TEST(TypeLibraryFile, DualInterfaceDispatchViewHasEveryMemberOfTheTable) {
    ASSERT_NE(writtenLibrary(), nullptr);
    const ComRef<ITypeInfo> dual = typeInfoNamed("_Tavrix");
    const auto members = tavrixTypeLibrary().members;
    // Added to each slot below, so that slot 0 of the description meets the first function behind
    // the inherited ones.
    const UINT inherited = firstOwnFunction(dual.get(), members.size());
    for (std::size_t slot = 0; slot < members.size(); ++slot) {
        const Member& m = members[slot];
        const Function f = function(dual.get(), inherited + static_cast<UINT>(slot));
        // Adds the slot, counted from 1, and the member's name to each failure in this pass of the
        // loop.
        SCOPED_TRACE(std::to_string(slot + 1) + " " + std::string(m.name));
        EXPECT_EQ(f.id, m.id);
        EXPECT_EQ(f.kind, FUNC_DISPATCH);
        EXPECT_EQ(f.invoke, expectedInvoke(m.kind));
        // A hidden member is marked as nonbrowsable; FUNCFLAG_FHIDDEN would fail here.
        EXPECT_EQ(f.flags, m.hidden ? FUNCFLAG_FNONBROWSABLE : 0);
        EXPECT_EQ(f.result, expectedType(m.result));
        EXPECT_EQ(f.arguments, expectedArguments(m));
        EXPECT_EQ(f.optionalArguments, 0);
        // Asked by id, so each accessor of a property gets the same answer, that of the first
        // member with the id. The same goes for the documentation below.
        EXPECT_EQ(names(dual.get(), m.id), expectedNames(firstWithId(m.id), false));
        const Documentation doc = documentation(dual.get(), m.id);
        EXPECT_EQ(doc.help, firstWithId(m.id).helpString);
        EXPECT_EQ(doc.helpContext, firstWithId(m.id).helpContext);
    }
}

// The method table a caller of the vtable sees: IDispatch's seven entries,
// then the members in slot order, each returning an HRESULT.
TEST(TypeLibraryFile, DualInterfaceMethodTableHasEveryMemberInSlotOrder) {
    ASSERT_NE(writtenLibrary(), nullptr);
    const ComRef<ITypeInfo> dual = typeInfoNamed("_Tavrix");
    HREFTYPE reference = 0;
    // On the dispatch view of a dual interface, index -1 leads to its other half, the interface
    // with the method table.
    ASSERT_EQ(dual->GetRefTypeOfImplType(static_cast<UINT>(-1), &reference), S_OK);
    ComRef<ITypeInfo> table;
    ASSERT_EQ(dual->GetRefTypeInfo(reference, table.put()), S_OK);
    const Attributes attr = attributes(table.get());
    const auto members = tavrixTypeLibrary().members;
    EXPECT_EQ(attr.kind, TKIND_INTERFACE);
    // Both halves describe one interface, so they carry the same GUID.
    EXPECT_EQ(attr.guid, attributes(dual.get()).guid);
    EXPECT_EQ(attr.flags, kDualFlags);
    EXPECT_EQ(nameOf(implemented(table.get(), 0).get()), "IDispatch");
    // Three entries of IUnknown and four of IDispatch.
    constexpr int kDispatchEntries = 7;
    // With 70 members this is 77 entries: 616 bytes with pointers of 8 bytes, 308 with pointers of
    // 4.
    EXPECT_EQ(attr.methodTableSize, (kDispatchEntries + members.size()) * sizeof(void*));
    // The method table's type info counts its own functions only, so a slot is used as the
    // function index with nothing added.
    ASSERT_EQ(attr.functions, members.size());
    for (std::size_t slot = 0; slot < members.size(); ++slot) {
        const Member& m = members[slot];
        const Function f = function(table.get(), static_cast<UINT>(slot));
        SCOPED_TRACE(std::to_string(slot + 1) + " " + std::string(m.name));
        std::vector<std::string> arguments = expectedArguments(m);
        // The return value is taken by the HRESULT, so a result moves to a last parameter, one
        // pointer deeper: a Boolean result becomes "[out, retval] VARIANT_BOOL*".
        if (m.result != ValueType::None) arguments.push_back(join({"[out, retval] ", expectedType(m.result), "*"}));
        EXPECT_EQ(f.id, m.id);
        EXPECT_EQ(f.kind, FUNC_PUREVIRTUAL);
        EXPECT_EQ(f.invoke, expectedInvoke(m.kind));
        EXPECT_EQ(f.callingConvention, CC_STDCALL);
        EXPECT_EQ(f.flags, m.hidden ? FUNCFLAG_FNONBROWSABLE : 0);
        // The offset is in bytes from the start of the table. Slot 0 follows the seven inherited
        // entries, at 56 with pointers of 8 bytes and at 28 with pointers of 4.
        EXPECT_EQ(f.methodTableOffset, static_cast<SHORT>((kDispatchEntries + slot) * sizeof(void*)));
        EXPECT_EQ(f.result, "HRESULT");
        EXPECT_EQ(f.arguments, arguments);
        EXPECT_EQ(names(table.get(), m.id), expectedNames(firstWithId(m.id), true));
    }
}

// --- The event interface and the class ---------------------------------------------

TEST(TypeLibraryFile, EventInterfaceIsANonExtensibleDispinterfaceOfOneEvent) {
    ASSERT_NE(writtenLibrary(), nullptr);
    const ComRef<ITypeInfo> events = typeInfoNamed("__Tavrix");
    const Attributes attr = attributes(events.get());
    // This call with two arguments looks in the control's description, not in the file as the
    // helper above does.
    EXPECT_EQ(guidText(attr.guid), typeInfo(tavrixTypeLibrary(), TypeKind::EventInterface).guid);
    EXPECT_EQ(attr.kind, TKIND_DISPATCH);
    EXPECT_EQ(attr.major, 1);
    EXPECT_EQ(attr.minor, 0);
    EXPECT_EQ(attr.flags, TYPEFLAG_FHIDDEN | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FDISPATCHABLE);
    EXPECT_EQ(attr.interfaces, 1);
    // One own function is expected, so the last one is taken, and firstOwnFunction checks that
    // each function ahead of it is restricted.
    const Function error = function(events.get(), firstOwnFunction(events.get(), 1));
    EXPECT_EQ(error.id, 1);
    EXPECT_EQ(error.kind, FUNC_DISPATCH);
    EXPECT_EQ(error.invoke, INVOKE_FUNC);
    EXPECT_EQ(error.flags, 0);
    EXPECT_EQ(error.result, "void");
    EXPECT_EQ(error.arguments, std::vector<std::string>{"[in, out] short*"});
    // The name of the event, then that of its single parameter.
    EXPECT_EQ(names(events.get(), 1), (std::vector<std::string>{"Error", "ErrNum"}));
}

TEST(TypeLibraryFile, ClassImplementsTheInterfaceAndSourcesTheEvents) {
    ASSERT_NE(writtenLibrary(), nullptr);
    const ComRef<ITypeInfo> coclass = typeInfoNamed("Tavrix");
    ASSERT_EQ(attributes(coclass.get()).interfaces, 2);
    // Both entries are defaults, each in its own role: the interface that callers use, and the
    // source interface through which the class raises its events.
    const struct {
        const char* name;
        INT flags;
    } expected[] = {
        {"_Tavrix", IMPLTYPEFLAG_FDEFAULT},
        {"__Tavrix", IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE},
    };
    for (UINT i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(nameOf(implemented(coclass.get(), i).get()), expected[i].name);
        INT flags = 0;
        EXPECT_EQ(coclass->GetImplTypeFlags(i, &flags), S_OK);
        EXPECT_EQ(flags, expected[i].flags) << expected[i].name;
    }
}

// --- The printed IDL -------------------------------------------------------------------

std::string hexId(MEMBERID id) {
    // The id passes through ULONG so that a negative one prints as its 32-bit pattern: -1 gives
    // 0xffffffff and 1 gives 0x00000001. The result has ten characters, the length that idlMembers
    // cuts out of the IDL.
    char text[16] = {};
    std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(static_cast<ULONG>(id)));
    return text;
}

// The same words that idlMembers finds in the IDL, with "method" for the rest, so that the two
// lists can be compared as text.
std::string invokeWord(INVOKEKIND kind) {
    switch (kind) {
        case INVOKE_PROPERTYGET: return "propget";
        case INVOKE_PROPERTYPUT: return "propput";
        case INVOKE_PROPERTYPUTREF: return "propputref";
        default: return "method";
    }
}

// The lines of one block of the printed IDL, from its opening line to the
// line that closes it.
std::vector<std::string> idlBlock(const std::string& idl, std::string_view opening) {
    std::istringstream in(idl);
    std::vector<std::string> lines;
    // The opening line itself is not collected, and the first later line with a closing brace ends
    // the block. An opening that is not found gives an empty list. It matches anywhere in a line,
    // so it has to be long enough to fit one block only: "interface " alone also occurs within
    // "dispinterface ".
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (!inside && line.find(opening) != std::string::npos) inside = true;
        else if (inside && line.find("}") != std::string::npos) break;
        else if (inside) lines.push_back(line);
    }
    return lines;
}

// Each member of an interface block as "id kind name", in order.
std::vector<std::string> idlMembers(const std::string& idl, std::string_view opening) {
    const std::vector<std::string> lines = idlBlock(idl, opening);
    std::vector<std::string> out;
    // A member takes two lines, its attributes and then its declaration. The loop stops one line
    // early so that lines[i + 1] exists.
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const std::string& attributes = lines[i];
        const std::size_t id = attributes.find("[id(");
        if (id == std::string::npos) continue;
        std::string kind = "method";
        // propputref has to be tried before propput, because ", propput" is also found in ",
        // propputref".
        for (const char* word : {"propputref", "propput", "propget"})
            if (attributes.find(std::string(", ") + word) != std::string::npos) {
                kind = word;
                break;
            }
        const std::string& declaration = lines[i + 1];
        const std::size_t open = declaration.find('(');
        // The name is what lies between the last space before the parenthesis and the parenthesis.
        // In "HRESULT Load(" the parenthesis is at 12 and the space at 7, so four characters are
        // taken from 8 on: "Load".
        const std::size_t start = declaration.rfind(' ', open) + 1;
        // Adding 4 skips "[id(", and the next ten characters are the id, such as 0x00000001.
        out.push_back(join({attributes.substr(id + 4, 10), " ", kind, " ", declaration.substr(start, open - start)}));
    }
    return out;
}

std::vector<std::string> libraryMembers(ITypeInfo* info, UINT first) {
    // Writes the functions from first on in the form of idlMembers. A property gives one entry for
    // each of its accessors, with the same id and name but a different word between them.
    std::vector<std::string> out;
    for (UINT i = first; i < attributes(info).functions; ++i) {
        const Function f = function(info, i);
        out.push_back(join({hexId(f.id), " ", invokeWord(f.invoke), " ", documentation(info, f.id).name}));
    }
    return out;
}

// The IDL that `tavrix typelib` prints and the written library declare the
// same members and constants in the same order.
TEST(TypeLibraryFile, AgreesWithThePrintedIdl) {
    ASSERT_NE(writtenLibrary(), nullptr);
    const std::string idl = printIdl(tavrixTypeLibrary());

    const ComRef<ITypeInfo> dual = typeInfoNamed("_Tavrix");
    HREFTYPE reference = 0;
    ASSERT_EQ(dual->GetRefTypeOfImplType(static_cast<UINT>(-1), &reference), S_OK);
    ComRef<ITypeInfo> table;
    ASSERT_EQ(dual->GetRefTypeInfo(reference, table.put()), S_OK);
    // Compared with the method table, which lists only the interface's own members, so the reading
    // below starts at 0.
    const std::vector<std::string> members = idlMembers(idl, "interface _Tavrix : IDispatch {");
    // The fixed number catches a change that leaves both sides in agreement but loses or adds a
    // member.
    EXPECT_EQ(members.size(), 70u);
    EXPECT_EQ(libraryMembers(table.get(), 0), members);

    const ComRef<ITypeInfo> events = typeInfoNamed("__Tavrix");
    const std::vector<std::string> idlEvents = idlMembers(idl, "dispinterface __Tavrix {");
    EXPECT_EQ(idlEvents, std::vector<std::string>{"0x00000001 method Error"});
    EXPECT_EQ(libraryMembers(events.get(), firstOwnFunction(events.get(), idlEvents.size())), idlEvents);

    std::vector<std::string> idlTypes, libraryTypes;
    for (UINT i = 0; i < writtenLibrary()->GetTypeInfoCount(); ++i) libraryTypes.push_back(nameOf(typeInfo(i).get()));
    for (const std::string& name : libraryTypes) {
        // The four spaces keep "interface " from matching inside "dispinterface ", and the space
        // after the name keeps Tavrix from matching a longer name. A type that is missing from the
        // IDL leaves idlTypes short, and the comparison after the loop fails.
        for (const char* opening : {"interface ", "coclass ", "dispinterface ", "typedef enum "})
            if (idl.find(join({"    ", opening, name, " "})) != std::string::npos) idlTypes.push_back(name);
        const ComRef<ITypeInfo> info = typeInfoNamed(name);
        if (attributes(info.get()).kind != TKIND_ENUM) continue;
        std::vector<std::string> idlConstants, libraryConstants;
        for (const std::string& line : idlBlock(idl, join({"typedef enum ", name, " {"}))) {
            // From a line "  propX = 0," this takes "propX = 0": the start is behind the last
            // space before the name, the end at the first comma after the equals sign. A line
            // without a comma is taken to its end, because substr limits the length.
            const std::size_t equals = line.find(" = ");
            const std::size_t start = line.rfind(' ', equals - 1) + 1;
            idlConstants.push_back(line.substr(start, line.find_first_of(",", equals) - start));
        }
        for (UINT i = 0; i < attributes(info.get()).variables; ++i) {
            VARDESC* desc = nullptr;
            ASSERT_EQ(info->GetVarDesc(i, &desc), S_OK);
            // Same form as the IDL text, name, equals sign and decimal value, so that the lists
            // compare directly, order included.
            libraryConstants.push_back(
                join({documentation(info.get(), desc->memid).name, " = ", std::to_string(desc->lpvarValue->lVal)}));
            info->ReleaseVarDesc(desc);
        }
        EXPECT_EQ(libraryConstants, idlConstants) << name;
    }
    EXPECT_EQ(idlTypes, libraryTypes) << "every type of the library declared in the IDL";
}

// --- The writer ----------------------------------------------------------------------

TEST(TypeLibraryWriter, ReportsAFileItCannotWrite) {
    test::ScratchFolder scratch;
    // The scratch folder is new and empty, so the parent of this file does not exist and the file
    // cannot be created. The test accepts any failure code.
    const std::wstring missing = (scratch.path() / L"no such folder" / L"KoratelTavrix3.tlb").wstring();
    EXPECT_TRUE(FAILED(windows_platform::typelib::writeTavrixTypeLibrary(missing.c_str())));
}

}  // namespace
}  // namespace tavrix::typelib
