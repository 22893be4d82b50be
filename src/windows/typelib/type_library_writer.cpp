#include "windows/typelib/type_library_writer.h"

#include <oaidl.h>
#include <ocidl.h>
#include <oleauto.h>
#include <olectl.h>

#include <cstddef>
#include <deque>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "automation/type_library.h"
#include "windows/owned.h"
#include "windows/system_kind.h"

namespace tavrix::windows_platform::typelib {

namespace {

using namespace tavrix::typelib;
using windows_platform::ComRef;

using windows_platform::kSysKind;

// The first failed call of the system's writer, carried to the one place
// that hands it back as an HRESULT.
struct Failure {
    HRESULT hr;
};

void check(HRESULT hr) {
    if (FAILED(hr)) throw Failure{hr};
}

// The library's texts are ASCII; each character becomes one UTF-16 unit.
std::wstring wide(std::string_view text) {
    std::wstring out;
    for (const char c : text) out += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return out;
}

GUID guidOf(std::string_view registryForm) {
    const std::wstring braced = L"{" + wide(registryForm) + L"}";
    GUID guid{};
    check(IIDFromString(braced.c_str(), &guid));
    return guid;
}

WORD typeFlags(std::uint32_t flags) {
    constexpr struct {
        std::uint32_t ours;
        WORD system;
    } kFlags[] = {
        {FlagHidden, TYPEFLAG_FHIDDEN},
        {FlagDual, TYPEFLAG_FDUAL},
        {FlagNonExtensible, TYPEFLAG_FNONEXTENSIBLE},
        {FlagOleAutomation, TYPEFLAG_FOLEAUTOMATION},
        {FlagDispatchable, TYPEFLAG_FDISPATCHABLE},
        {FlagControl, TYPEFLAG_FCONTROL},
    };
    WORD out = 0;
    for (const auto& f : kFlags)
        if (flags & f.ours) out = static_cast<WORD>(out | f.system);
    return out;
}

// Of the flags a library can carry, ours are these two.
WORD libraryFlags(std::uint32_t flags) {
    WORD out = 0;
    if (flags & FlagControl) out = static_cast<WORD>(out | LIBFLAG_FCONTROL);
    if (flags & FlagHidden) out = static_cast<WORD>(out | LIBFLAG_FHIDDEN);
    return out;
}

TYPEKIND typeKind(TypeKind kind) {
    switch (kind) {
        // A dual interface is written as its method table; the system keeps
        // its dispatch view beside it, and that view is what hosts see first.
        case TypeKind::DualInterface: return TKIND_INTERFACE;
        case TypeKind::CoClass: return TKIND_COCLASS;
        case TypeKind::EventInterface: return TKIND_DISPATCH;
        case TypeKind::Enumeration: return TKIND_ENUM;
    }
    throw Failure{E_UNEXPECTED};
}

INVOKEKIND invokeKind(MemberKind kind) {
    switch (kind) {
        case MemberKind::Method: return INVOKE_FUNC;
        case MemberKind::PropertyGet: return INVOKE_PROPERTYGET;
        case MemberKind::PropertyPut: return INVOKE_PROPERTYPUT;
        case MemberKind::PropertyPutRef: return INVOKE_PROPERTYPUTREF;
    }
    throw Failure{E_UNEXPECTED};
}

// How the members of an interface are called: through its method table,
// every one returning an HRESULT and its result in a last argument, or
// through IDispatch::Invoke with the result as the call's value.
enum class Binding { MethodTable, Dispatch };

// The type descriptions of one function, which point into each other; a
// deque keeps them in place as it grows.
using TypeStore = std::deque<TYPEDESC>;

TYPEDESC pointerTo(const TYPEDESC& target, TypeStore& store) {
    store.push_back(target);
    TYPEDESC pointer{};
    pointer.vt = VT_PTR;
    pointer.lptdesc = &store.back();
    return pointer;
}

class Writer {
public:
    explicit Writer(const TypeLibrary& library) : library_(library) {}

    void write(const wchar_t* path) {
        check(CreateTypeLib2(kSysKind, path, out_.put()));
        describeLibrary();
        importStandardLibrary();
        // Every type info first, in the library's order, so that each can
        // refer to any other while it is filled.
        for (const TypeInfo& info : library_.typeInfos) {
            std::wstring name = wide(info.name);
            ComRef<ICreateTypeInfo> created;
            check(out_->CreateTypeInfo(name.data(), typeKind(info.kind), created.put()));
            ComRef<ICreateTypeInfo2>& held = infos_.emplace_back();
            check(created->QueryInterface(IID_ICreateTypeInfo2, reinterpret_cast<void**>(held.put())));
        }
        for (std::size_t i = 0; i < library_.typeInfos.size(); ++i) fill(library_.typeInfos[i], *infos_[i].get());
        // The types that others refer to are laid out ahead of them.
        for (const TypeKind kind :
             {TypeKind::Enumeration, TypeKind::EventInterface, TypeKind::DualInterface, TypeKind::CoClass})
            for (std::size_t i = 0; i < library_.typeInfos.size(); ++i)
                if (library_.typeInfos[i].kind == kind) check(infos_[i]->LayOut());
        check(out_->SaveAllChanges());
    }

private:
    void describeLibrary() {
        const LibraryAttributes& lib = library_.library;
        std::wstring name = wide(lib.name);
        std::wstring help = wide(lib.helpString);
        check(out_->SetName(name.data()));
        check(out_->SetGuid(guidOf(lib.guid)));
        check(out_->SetVersion(lib.version.major, lib.version.minor));
        check(out_->SetLcid(lib.lcid));
        check(out_->SetDocString(help.data()));
        check(out_->SetLibFlags(libraryFlags(lib.flags)));
    }

    // The types of the standard automation library that ours builds on;
    // referring to them makes it an import of the written library.
    void importStandardLibrary() {
        const ImportedLibrary& import = library_.library.import;
        check(LoadRegTypeLib(guidOf(import.guid), import.version.major, import.version.minor, LOCALE_NEUTRAL,
                             standard_.put()));
        check(standard_->GetTypeInfoOfGuid(IID_IDispatch, dispatch_.put()));
        check(standard_->GetTypeInfoOfGuid(IID_IPictureDisp, picture_.put()));
    }

    void fill(const TypeInfo& info, ICreateTypeInfo2& out) {
        check(out.SetGuid(guidOf(info.guid)));
        check(out.SetVersion(info.version.major, info.version.minor));
        check(out.SetTypeFlags(typeFlags(info.flags)));
        switch (info.kind) {
            case TypeKind::DualInterface:
                implement(out, 0, dispatch_.get(), 0);
                addFunctions(out, library_.members, Binding::MethodTable);
                break;
            case TypeKind::EventInterface:
                implement(out, 0, dispatch_.get(), 0);
                addFunctions(out, library_.events, Binding::Dispatch);
                break;
            case TypeKind::CoClass:
                implement(out, 0, typeInfoNamed(library_.coclass.defaultInterface).get(), IMPLTYPEFLAG_FDEFAULT);
                implement(out, 1, typeInfoNamed(library_.coclass.defaultSource).get(),
                          IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
                break;
            case TypeKind::Enumeration: addConstants(out, *enumeration(library_, info.name)); break;
        }
        // Once more at the end: the writer may have added flags of its own
        // while the type was filled, and the library carries exactly ours.
        check(out.SetTypeFlags(typeFlags(info.flags)));
    }

    ComRef<ITypeInfo> typeInfoNamed(std::string_view name) const {
        for (std::size_t i = 0; i < library_.typeInfos.size(); ++i) {
            if (library_.typeInfos[i].name != name) continue;
            ComRef<ITypeInfo> info;
            check(infos_[i]->QueryInterface(IID_ITypeInfo, reinterpret_cast<void**>(info.put())));
            return info;
        }
        throw Failure{TYPE_E_ELEMENTNOTFOUND};
    }

    static void implement(ICreateTypeInfo2& out, UINT index, ITypeInfo* base, INT flags) {
        HREFTYPE reference = 0;
        check(out.AddRefTypeInfo(base, &reference));
        check(out.AddImplType(index, reference));
        if (flags) check(out.SetImplTypeFlags(index, flags));
    }

    TYPEDESC typeOf(ICreateTypeInfo2& out, ValueType type, TypeStore& store) const {
        TYPEDESC desc{};
        switch (type) {
            case ValueType::None: desc.vt = VT_VOID; break;
            case ValueType::Int16: desc.vt = VT_I2; break;
            case ValueType::Int32: desc.vt = VT_I4; break;
            case ValueType::Boolean: desc.vt = VT_BOOL; break;
            case ValueType::String: desc.vt = VT_BSTR; break;
            case ValueType::PictureObject:
                desc.vt = VT_USERDEFINED;
                check(out.AddRefTypeInfo(picture_.get(), &desc.hreftype));
                return pointerTo(desc, store);
            case ValueType::Mode:
            case ValueType::Emphasis:
            case ValueType::HaveTag:
                desc.vt = VT_USERDEFINED;
                check(out.AddRefTypeInfo(typeInfoNamed(enumerationName(type)).get(), &desc.hreftype));
                break;
        }
        return desc;
    }

    void addFunctions(ICreateTypeInfo2& out, std::span<const Member> members, Binding binding) const {
        for (std::size_t i = 0; i < members.size(); ++i) addFunction(out, static_cast<UINT>(i), members[i], binding);
    }

    void addFunction(ICreateTypeInfo2& out, UINT index, const Member& m, Binding binding) const {
        TypeStore store;
        std::vector<ELEMDESC> arguments;
        std::vector<std::wstring> names{wide(m.name)};
        for (const Parameter& p : m.parameters) {
            ELEMDESC& argument = arguments.emplace_back();
            argument.tdesc = typeOf(out, p.type, store);
            if (p.byRef) argument.tdesc = pointerTo(argument.tdesc, store);
            argument.paramdesc.wParamFlags = p.byRef ? PARAMFLAG_FIN | PARAMFLAG_FOUT : PARAMFLAG_FIN;
            names.push_back(wide(p.name));
        }
        FUNCDESC desc{};
        desc.memid = m.id;
        desc.invkind = invokeKind(m.kind);
        desc.callconv = CC_STDCALL;
        desc.wFuncFlags = m.hidden ? FUNCFLAG_FNONBROWSABLE : 0;
        if (binding == Binding::MethodTable) {
            desc.funckind = FUNC_PUREVIRTUAL;
            desc.elemdescFunc.tdesc.vt = VT_HRESULT;
            if (m.result != ValueType::None) {
                ELEMDESC& result = arguments.emplace_back();
                result.tdesc = pointerTo(typeOf(out, m.result, store), store);
                result.paramdesc.wParamFlags = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
                names.push_back(wide(kResultName));
            }
        } else {
            desc.funckind = FUNC_DISPATCH;
            desc.elemdescFunc.tdesc = typeOf(out, m.result, store);
        }
        desc.cParams = static_cast<SHORT>(arguments.size());
        desc.lprgelemdescParam = arguments.data();
        check(out.AddFuncDesc(index, &desc));

        // The value of a property put goes unnamed: a type library keeps no
        // name for it, and hosts call it by the property's name alone.
        if (m.kind == MemberKind::PropertyPut || m.kind == MemberKind::PropertyPutRef) names.pop_back();
        std::vector<LPOLESTR> namePointers;
        for (std::wstring& name : names) namePointers.push_back(name.data());
        check(out.SetFuncAndParamNames(index, namePointers.data(), static_cast<UINT>(namePointers.size())));
        if (!m.helpString.empty()) {
            std::wstring help = wide(m.helpString);
            check(out.SetFuncDocString(index, help.data()));
            check(out.SetFuncHelpContext(index, m.helpContext));
        }
    }

    static void addConstants(ICreateTypeInfo2& out, const Enumeration& e) {
        // Constants are numbered as the IDL compilers number them.
        constexpr MEMBERID kFirstConstant = 0x40000000;
        for (std::size_t i = 0; i < e.constants.size(); ++i) {
            const EnumConstant& c = e.constants[i];
            const UINT index = static_cast<UINT>(i);
            VARIANT value;
            VariantInit(&value);
            value.vt = VT_I4;
            value.lVal = c.value;
            VARDESC desc{};
            desc.memid = kFirstConstant + static_cast<MEMBERID>(i);
            desc.varkind = VAR_CONST;
            desc.lpvarValue = &value;
            desc.elemdescVar.tdesc.vt = VT_I4;
            check(out.AddVarDesc(index, &desc));
            std::wstring name = wide(c.name);
            std::wstring help = wide(c.helpString);
            check(out.SetVarName(index, name.data()));
            check(out.SetVarDocString(index, help.data()));
        }
    }

    const TypeLibrary& library_;
    ComRef<ICreateTypeLib2> out_;
    ComRef<ITypeLib> standard_;
    ComRef<ITypeInfo> dispatch_;
    ComRef<ITypeInfo> picture_;
    std::vector<ComRef<ICreateTypeInfo2>> infos_;  // in the library's order
};

}  // namespace

HRESULT writeTavrixTypeLibrary(const wchar_t* path) {
    try {
        Writer(tavrixTypeLibrary()).write(path);
        return S_OK;
    } catch (const Failure& failure) {
        return failure.hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace tavrix::windows_platform::typelib
