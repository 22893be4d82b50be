#include "windows/component/component_identity.h"

#include <objbase.h>

#include "base/runtime_error.h"

namespace tavrix::component {

namespace {

GUID guidOf(std::string_view registryForm) {
    std::wstring text = L"{";
    for (char c : registryForm) text += static_cast<wchar_t>(c);
    text += L"}";
    GUID guid{};
    if (FAILED(CLSIDFromString(text.c_str(), &guid))) raise(err::InvalidProcedureCall);
    return guid;
}

Identity read() {
    using namespace typelib;
    const TypeLibrary& lib = tavrixTypeLibrary();
    return {guidOf(typeInfo(lib, TypeKind::CoClass).guid),
            guidOf(lib.library.guid),
            guidOf(typeInfo(lib, TypeKind::DualInterface).guid),
            guidOf(typeInfo(lib, TypeKind::EventInterface).guid),
            lib.library.version.major,
            lib.library.version.minor,
            lib.library.lcid};
}

}  // namespace

const Identity& identity() {
    static const Identity ids = read();
    return ids;
}

std::wstring braced(const GUID& guid) {
    wchar_t text[40];
    const int length = StringFromGUID2(guid, text, 40);
    return std::wstring(text, length > 0 ? length - 1 : 0);
}

}  // namespace tavrix::component
