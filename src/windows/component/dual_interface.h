#pragma once
// The method table of the dual interface _Tavrix, for clients that bind
// early: IUnknown's and IDispatch's slots, then one slot per member in the
// member table's order, as the type library lays them out. Each slot takes
// the member's arguments and result as the type library declares them (an
// HRESULT, by-reference arguments as pointers, the result in a last pointer)
// and calls the member through the dispatch adapter, as Invoke does.
#include <oaidl.h>

#include "automation/dispatch.h"

namespace tavrix::windows_platform::component {

// What the slots need of the object that holds the table.
class DualInterfaceOwner {
public:
    virtual ~DualInterfaceOwner() = default;
    virtual IDispatch& dispatchInterface() = 0;
    virtual Dispatch& members() = 0;
};

// An interface pointer whose method table is the dual interface's.
struct DualInterface {
    explicit DualInterface(DualInterfaceOwner& owner);
    const void* const* methodTable;
    DualInterfaceOwner* owner;
};

}  // namespace tavrix::windows_platform::component
