/*
 * Reads the component's GUIDs, version and locale out of the type library's description once, and
 * turns GUIDs back into text. identity() keeps the one shared copy, which read() fills through
 * guidOf(). interfaceText() looks for a name first among the component's own two interfaces, then
 * in a fixed table, and falls back on guidText(), which narrows what braced() makes.
 */
#include "windows/component/component_identity.h"

#include <objbase.h>
#include <ocidl.h>
#include <oleidl.h>
#include <objsafe.h>

#include "base/runtime_error.h"
#include "windows/ansi_text.h"

namespace tavrix::windows_platform::component {

namespace {

GUID guidOf(std::string_view registryForm) {
    // The description holds its GUIDs without braces, and CLSIDFromString parses the braced form.
    // Text it cannot parse raises, so identity() can raise too.
    const std::wstring text = L"{" + toWide(registryForm) + L"}";
    GUID guid{};
    if (FAILED(CLSIDFromString(text.c_str(), &guid))) raise(err::InvalidProcedureCall);
    return guid;
}

Identity read() {
    using namespace typelib;
    const TypeLibrary& lib = tavrixTypeLibrary();
    // The values go by position into Identity's members. The four GUIDs share one type, so
    // swapping two would still compile.
    return {guidOf(typeInfo(lib, TypeKind::CoClass).guid),
            guidOf(lib.library.guid),
            guidOf(typeInfo(lib, TypeKind::DualInterface).guid),
            guidOf(typeInfo(lib, TypeKind::EventInterface).guid),
            lib.library.version.major,
            lib.library.version.minor,
            lib.library.lcid};
}

// The system's interfaces that the trace names: those the object answers
// for, and those that containers and the system ask it for.
struct NamedInterface {
    const IID& iid;
    const char* name;
};
// Searched from the top by IID, so the order does not affect the answer; an entry here changes
// only the trace's text.
const NamedInterface kInterfaceNames[] = {
    {IID_IUnknown, "IUnknown"},
    {IID_IDispatch, "IDispatch"},
    {IID_IConnectionPointContainer, "IConnectionPointContainer"},
    {IID_IProvideClassInfo, "IProvideClassInfo"},
    {IID_IProvideClassInfo2, "IProvideClassInfo2"},
    {IID_ISupportErrorInfo, "ISupportErrorInfo"},
    {IID_IPersist, "IPersist"},
    {IID_IPersistStream, "IPersistStream"},
    {IID_IPersistStreamInit, "IPersistStreamInit"},
    {IID_IPersistPropertyBag, "IPersistPropertyBag"},
    {IID_IPersistPropertyBag2, "IPersistPropertyBag2"},
    {IID_IPersistStorage, "IPersistStorage"},
    {IID_IPersistMemory, "IPersistMemory"},
    {IID_IPersistFile, "IPersistFile"},
    {IID_IOleObject, "IOleObject"},
    {IID_IOleControl, "IOleControl"},
    {IID_IViewObject, "IViewObject"},
    {IID_IViewObject2, "IViewObject2"},
    {IID_IViewObjectEx, "IViewObjectEx"},
    {IID_IOleWindow, "IOleWindow"},
    {IID_IOleInPlaceObject, "IOleInPlaceObject"},
    {IID_IOleInPlaceObjectWindowless, "IOleInPlaceObjectWindowless"},
    {IID_IOleInPlaceActiveObject, "IOleInPlaceActiveObject"},
    {IID_IQuickActivate, "IQuickActivate"},
    {IID_IPointerInactive, "IPointerInactive"},
    {IID_IRunnableObject, "IRunnableObject"},
    {IID_IDataObject, "IDataObject"},
    {IID_IOleCache, "IOleCache"},
    {IID_ISpecifyPropertyPages, "ISpecifyPropertyPages"},
    {IID_IPerPropertyBrowsing, "IPerPropertyBrowsing"},
    {IID_IObjectWithSite, "IObjectWithSite"},
    {IID_IObjectSafety, "IObjectSafety"},
    {IID_IMarshal, "IMarshal"},
    {IID_IStdMarshalInfo, "IStdMarshalInfo"},
    {IID_IExternalConnection, "IExternalConnection"},
    {IID_INoMarshal, "INoMarshal"},
    {IID_IClassFactory, "IClassFactory"},
    {IID_IConnectionPoint, "IConnectionPoint"},
    {IID_IEnumConnections, "IEnumConnections"},
    {IID_IEnumConnectionPoints, "IEnumConnectionPoints"},
    {IID_IEnumOLEVERB, "IEnumOLEVERB"},
    {IID_IPropertyNotifySink, "IPropertyNotifySink"},
};

}  // namespace

const Identity& identity() {
    // Built at the first call, by one thread while others wait. If read() raises, nothing is kept
    // and the next call tries again.
    static const Identity ids = read();
    return ids;
}

std::wstring braced(const GUID& guid) {
    wchar_t text[40];
    const int length = StringFromGUID2(guid, text, 40);
    // The returned length counts the closing null: 39 for a GUID, which leaves 38 characters. A
    // result of 0 gives an empty string.
    return std::wstring(text, length > 0 ? length - 1 : 0);
}

std::string interfaceText(REFIID iid) {
    if (IsEqualIID(iid, identity().dualInterface)) return "_Tavrix";
    if (IsEqualIID(iid, identity().eventInterface)) return "__Tavrix";
    for (const NamedInterface& n : kInterfaceNames)
        if (IsEqualIID(iid, n.iid)) return n.name;
    return guidText(iid);
}

std::string guidText(const GUID& guid) {
    const std::wstring text = braced(guid);
    // Narrowing each character loses nothing, because the text is only hexadecimal digits, hyphens
    // and braces.
    return std::string(text.begin(), text.end());
}

}  // namespace tavrix::windows_platform::component
