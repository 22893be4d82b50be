// The component file loaded and unloaded as COM does it: the type library it
// keeps for its objects is given back when the last object and the last
// server lock are gone and DllCanUnloadNow says so, never by the detach
// (which runs under the loader lock), and the file loads and serves again
// afterwards. A program of its own, which alone loads the file.
#include <gtest/gtest.h>

#include <ocidl.h>

#include "com_test_support.h"
#include "windows/component/component_identity.h"

namespace tavrix::test {
namespace {

// The references the type library has: one more, and it tells how many.
ULONG referencesOf(ITypeLib& library) {
    library.AddRef();
    return library.Release();
}

struct Loaded {
    ComponentModule module = loadComponentModule();
    ComRef<IClassFactory> factory;
    Loaded() {
        if (module.getClassObject)
            module.getClassObject(component::identity().clsid, IID_IClassFactory, factory.putVoid());
    }
    ComRef<IDispatch> newObject() const {
        ComRef<IDispatch> object;
        if (factory) factory->CreateInstance(nullptr, IID_IDispatch, object.putVoid());
        return object;
    }
};

// The library an object's type information comes from.
ComRef<ITypeLib> libraryOf(IDispatch& object) {
    ComRef<ITypeInfo> info;
    EXPECT_EQ(object.GetTypeInfo(0, LOCALE_USER_DEFAULT, info.put()), S_OK);
    ComRef<ITypeLib> library;
    UINT index = 0;
    if (info) {
        EXPECT_EQ(info->GetContainingTypeLib(library.put(), &index), S_OK);
    }
    return library;
}

bool moduleIsLoaded() { return GetModuleHandleW(componentPath().c_str()) != nullptr; }

class Unloading : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        ASSERT_FALSE(moduleIsLoaded()) << "another part of this program holds the component";
    }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(Unloading, TheTypeLibraryGoesWithTheLastObjectAndLockAndTheFileServesAgain) {
    for (int round = 0; round < 2; ++round) {
        Loaded loaded;
        ASSERT_TRUE(loaded.module.handle && loaded.module.canUnloadNow && loaded.factory) << "round " << round;
        ComRef<IDispatch> object = loaded.newObject();
        ASSERT_TRUE(object);
        const ComRef<ITypeLib> library = libraryOf(*object.get());
        ASSERT_TRUE(library);
        const ULONG withTheModules = referencesOf(*library.get());

        // A lock keeps the module's reference when the object has gone.
        ASSERT_EQ(loaded.factory->LockServer(TRUE), S_OK);
        object = {};
        EXPECT_EQ(loaded.module.canUnloadNow(), S_FALSE);
        EXPECT_EQ(referencesOf(*library.get()), withTheModules);
        ASSERT_EQ(loaded.factory->LockServer(FALSE), S_OK);
        loaded.factory = {};

        EXPECT_EQ(loaded.module.canUnloadNow(), S_OK);
        EXPECT_EQ(referencesOf(*library.get()), withTheModules - 1) << "round " << round << ": the module's reference went";
        FreeLibrary(loaded.module.handle);
        EXPECT_FALSE(moduleIsLoaded()) << "round " << round;
    }
}

TEST_F(Unloading, TheDetachLeavesTheTypeLibraryAlone) {
    Loaded loaded;
    ASSERT_TRUE(loaded.module.handle && loaded.factory);
    ComRef<IDispatch> object = loaded.newObject();
    ASSERT_TRUE(object);
    const ComRef<ITypeLib> library = libraryOf(*object.get());
    ASSERT_TRUE(library);
    object = {};
    loaded.factory = {};
    const ULONG before = referencesOf(*library.get());
    // Unloaded without DllCanUnloadNow, as a host that frees the file itself
    // does: the detach calls nothing of oleaut32's.
    FreeLibrary(loaded.module.handle);
    ASSERT_FALSE(moduleIsLoaded());
    EXPECT_EQ(referencesOf(*library.get()), before);
}

TEST_F(Unloading, AFileLoadedAgainAfterItsUnloadServesItsObjects) {
    {
        Loaded first;
        ASSERT_TRUE(first.module.handle && first.factory);
        Client(first.newObject()).getText(L"Trim");
        first.factory = {};
        ASSERT_EQ(first.module.canUnloadNow(), S_OK);
        FreeLibrary(first.module.handle);
        ASSERT_FALSE(moduleIsLoaded());
    }
    Loaded again;
    ASSERT_TRUE(again.module.handle && again.factory);
    {
        ComRef<IDispatch> object = again.newObject();
        ASSERT_TRUE(object);
        EXPECT_TRUE(libraryOf(*object.get()));
        Client control(object);
        EXPECT_EQ(control.putText(L"Artist", L"Again").hr, S_OK);
        EXPECT_EQ(control.getText(L"Artist"), L"Again");
        const ComRef<IProvideClassInfo> classInfo = object.query<IProvideClassInfo>(IID_IProvideClassInfo);
        ASSERT_TRUE(classInfo);
        ComRef<ITypeInfo> coclass;
        EXPECT_EQ(classInfo->GetClassInfo(coclass.put()), S_OK);
    }
    again.factory = {};
    EXPECT_EQ(again.module.canUnloadNow(), S_OK);
    FreeLibrary(again.module.handle);
}

}  // namespace
}  // namespace tavrix::test
