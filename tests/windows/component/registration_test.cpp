// The component file as a setup program and the system see it: regsvr32
// registers and removes it, for the machine or for the user alone, leaving
// the registry as it was; the class is then created by name; a program that
// names it in its manifest creates it unregistered; the file carries its
// version and its toolbox picture.
#include <gtest/gtest.h>

#include <objbase.h>
#include <oleauto.h>

#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "com_test_support.h"
#include "windows/component/component_identity.h"
#include "windows/owned.h"

namespace tavrix::test {
namespace {

const component::Identity& ids() { return component::identity(); }

// Cuts at the last backslash and drops it, so C:\a\b.ocx gives C:\a. A path without a backslash
// comes back whole, because substr then receives npos as its length.
std::wstring folderOf(const std::wstring& path) { return path.substr(0, path.find_last_of(L'\\')); }

// Returns the exit code of regsvr32, which the tests compare with 0 for success. With /s no
// message box can hold up the run. The quotes keep a component path with spaces as one argument:
// for L"/u" the command line is regsvr32.exe /s /u "path". The program parameter lets a test pick
// the regsvr32 that matches the other build's bitness.
DWORD regsvr32(const std::wstring& switches, const std::wstring& component = componentPath(),
               const wchar_t* program = L"regsvr32.exe") {
    return runProgram(std::wstring(program) + L" /s " + switches + L" \"" + component + L"\"");
}

// The x64 build's regsvr32, as a 32-bit program reaches it past the
// redirection of the system folder.
constexpr wchar_t kRegsvr32Of64Bits[] = L"C:\\windows\\sysnative\\regsvr32.exe";

// Every key and value under a root's classes, as "key|value name" to "type:data".
using Snapshot = std::map<std::wstring, std::wstring>;

// Records one key, then calls itself for each subkey it can open, so out ends up holding the whole
// tree flat. Paths are relative to the starting key, whose own path is empty. The view flag must
// go along to every open, or a child could be read from the other registry view.
void walk(HKEY key, const std::wstring& path, REGSAM view, Snapshot& out) {
    // A key without values still has to show up in a comparison. The default value has an empty
    // name and so shares this entry: a key alone reads "", and one with a default string reads
    // "1:text" once the loop below assigns it.
    out[path + L"|"] += L"";  // the key itself
    for (DWORD i = 0;; ++i) {
        // Registry value names have at most 16383 characters, so with the terminator they fit. The
        // lengths are set anew in each round because the call overwrites them with the sizes it
        // found.
        wchar_t name[16384];
        DWORD nameLength = 16384;
        BYTE data[4096];
        DWORD dataLength = sizeof data;
        DWORD type = 0;
        // On return nameLength counts characters without the terminator, while dataLength counts
        // bytes; hence the division by sizeof(wchar_t) for strings below.
        const LSTATUS status = RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &dataLength);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS && status != ERROR_MORE_DATA) break;
        // Strings are kept with their text, other types with their size alone: ThreadingModel
        // under InprocServer32 becomes "1:Apartment" with its stored terminator, and a REG_DWORD
        // becomes "4:4".
        out[path + L"|" + std::wstring(name, nameLength)] =
            std::to_wstring(type) + L":" +
            (type == REG_SZ ? std::wstring(reinterpret_cast<wchar_t*>(data), dataLength / sizeof(wchar_t))
                            : std::to_wstring(dataLength));
    }
    for (DWORD i = 0;; ++i) {
        // Key names are limited to 255 characters, so this buffer holds any of them with its
        // terminator.
        wchar_t name[256];
        DWORD nameLength = 256;
        if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        windows_platform::RegKey child;
        // A subkey that cannot be opened is left out with everything below it, and the walk goes
        // on with its siblings.
        if (RegOpenKeyExW(key, name, 0, KEY_READ | view, child.put()) != ERROR_SUCCESS) continue;
        walk(child.get(), path + L"\\" + name, view, out);
    }
}

// view is this program's own (0), or KEY_WOW64_32KEY or KEY_WOW64_64KEY.
Snapshot snapshot(HKEY root, REGSAM view = 0) {
    Snapshot out;
    windows_platform::RegKey classes;
    // A root whose classes key cannot be opened gives an empty snapshot, not an error.
    if (RegOpenKeyExW(root, L"Software\\Classes", 0, KEY_READ | view, classes.put()) != ERROR_SUCCESS) return out;
    walk(classes.get(), L"", view, out);
    return out;
}

// The entries of after that before lacks or holds otherwise.
std::vector<std::wstring> added(const Snapshot& before, const Snapshot& after) {
    // Looks in one direction only. With before {a=1, b=2} and after {b=3, c=4} the result is b and
    // c; the vanished a appears only when the arguments are swapped. Tests that must prove nothing
    // was removed therefore compare both ways.
    std::vector<std::wstring> out;
    for (const auto& [name, value] : after) {
        const auto found = before.find(name);
        if (found == before.end() || found->second != value) out.push_back(name);
    }
    return out;
}

// Converts character by character without a code page, which suits plain ASCII such as key names
// and GUIDs. The result is used for test messages and listings, not to open anything.
std::string narrow(const std::wstring& s) { return std::string(s.begin(), s.end()); }

// No names give an empty string, so comparing the result with "" passes exactly when nothing
// differs, and a failure prints the differing entries one to a line.
std::string listed(const std::vector<std::wstring>& names) {
    std::string out;
    for (const std::wstring& n : names) out += narrow(n) + "\n";
    return out;
}

// Reads a string below the root's classes; a null name means the key's default value. Failure of
// any kind, including text too long for the buffer, returns "<missing>", so an expected empty
// string, as for the Control key, is still told apart from an absent one.
std::wstring value(HKEY root, const std::wstring& key, const wchar_t* name = nullptr, REGSAM view = 0) {
    wchar_t data[1024];
    DWORD size = sizeof data;
    // RegGetValueW takes the registry view as RRF flags instead of the KEY_WOW64 access rights
    // used elsewhere here, so the view is translated. A view of 0 adds neither flag and reads the
    // program's own view.
    const DWORD flags = RRF_RT_REG_SZ | (view == KEY_WOW64_32KEY ? RRF_SUBKEY_WOW6432KEY : 0) |
                        (view == KEY_WOW64_64KEY ? RRF_SUBKEY_WOW6464KEY : 0);
    if (RegGetValueW(root, (L"Software\\Classes\\" + key).c_str(), name, flags, nullptr, data, &size) !=
        ERROR_SUCCESS)
        return L"<missing>";
    return data;
}

// Needs COM initialized on the calling thread, which the fixture's SetUp does. A failed ASSERT
// leaves only this function; the calling test carries on.
void expectCreatedByNameAndClsid() {
    CLSID byName{};
    ASSERT_EQ(CLSIDFromProgID(component::kProgId, &byName), S_OK);
    EXPECT_TRUE(IsEqualCLSID(byName, ids().clsid));
    ComRef<IDispatch> control;
    ASSERT_EQ(CoCreateInstance(ids().clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, control.putVoid()), S_OK);
    // Trim is a VARIANT_BOOL, whose true value is -1, so -1 here means the property is set and the
    // control answers.
    EXPECT_EQ(Client(control).getLong(L"Trim"), -1);
    // Under the library's own locale, and under the neutral one, which the
    // system's marshaler asks for.
    for (const LCID lcid : {ids().lcid, LCID{0}}) {
        ComRef<ITypeLib> library;
        EXPECT_EQ(LoadRegTypeLib(ids().libid, ids().libraryMajor, ids().libraryMinor, lcid, library.put()), S_OK)
            << "locale " << lcid;
    }
}

// What COM does with the user's classes, step by step: the program
// identifier's CLSID, that class's server file, its class factory; and the
// type library where its key says. Systems that merge the user's classes
// into HKEY_CLASSES_ROOT create it by name as well (Wine 8 does not).
void expectCreatedFromTheUsersClasses() {
    // If the entry is absent this holds "<missing>", which CLSIDFromString refuses, and the ASSERT
    // below stops before any file is loaded.
    const std::wstring clsidText = value(HKEY_CURRENT_USER, L"KoratelTavrix3.Tavrix\\CLSID");
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromString(clsidText.c_str(), &clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, ids().clsid));
    const std::wstring server = value(HKEY_CURRENT_USER, L"CLSID\\" + clsidText + L"\\InprocServer32");
    HMODULE module = LoadLibraryW(server.c_str());
    ASSERT_TRUE(module) << narrow(server);
    using GetClassObjectFn = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    // Calls the file's exported entry point directly, so the class factory is reached without COM
    // looking the class up in the registry. The step through void* avoids a direct cast between
    // unlike function pointer types, which some compilers warn about.
    const auto getClassObject =
        reinterpret_cast<GetClassObjectFn>(reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
    ComRef<IClassFactory> factory;
    ASSERT_EQ(getClassObject(clsid, IID_IClassFactory, factory.putVoid()), S_OK);
    {
        // Held in a scope of its own so that the control is given up before the factory is.
        ComRef<IDispatch> control;
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, control.putVoid()), S_OK);
        EXPECT_EQ(Client(control).getLong(L"Trim"), -1);
    }
    factory = ComRef<IClassFactory>();
    // The path reads TypeLib\{libid}\major.minor\409\win32, or win64 when this program has 8-byte
    // pointers. Its default value has to name the same file as the class's InprocServer32.
    const std::wstring library = value(HKEY_CURRENT_USER, L"TypeLib\\" + component::braced(ids().libid) + L"\\" +
                                                              std::to_wstring(ids().libraryMajor) + L"." +
                                                              std::to_wstring(ids().libraryMinor) + L"\\409\\" +
                                                              (sizeof(void*) == 8 ? L"win64" : L"win32"));
    EXPECT_EQ(library, server);
    // Only where the program identifier is visible in the merged view can creation by name be
    // expected to work; elsewhere this last check is left out.
    windows_platform::RegKey merged;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, component::kProgId, 0, KEY_READ, merged.put()) == ERROR_SUCCESS)
        expectCreatedByNameAndClsid();
}

// Each added entry lies in one of the trees the component owns.
void expectOnlyOwnTrees(const std::vector<std::wstring>& entries) {
    // Written in the form of snapshot entries, with a leading backslash, because they are compared
    // as prefixes of them. The comparison ignores letter case, as registry key names do.
    const std::vector<std::wstring> trees = {
        L"\\" + std::wstring(component::kProgId), L"\\CLSID\\" + component::braced(ids().clsid),
        L"\\TypeLib\\" + component::braced(ids().libid), L"\\Interface\\" + component::braced(ids().dualInterface),
        L"\\Interface\\" + component::braced(ids().eventInterface)};
    // Taken by copy because the prefix is erased in place. The 12 characters are the backslash and
    // Wow6432Node, so \Wow6432Node\Interface\{id}| becomes \Interface\{id}| and keeps the leading
    // backslash that the trees begin with.
    for (std::wstring entry : entries) {
        // The system registers the interfaces in the 32-bit view too.
        if (entry.starts_with(L"\\Wow6432Node\\")) entry.erase(0, 12);
        bool inOwnTree = false;
        for (const std::wstring& tree : trees)
            inOwnTree = inOwnTree || _wcsnicmp(entry.c_str(), tree.c_str(), tree.size()) == 0;
        // Parents that did not exist before are written too.
        const bool parent = entry == L"\\CLSID|" || entry == L"\\TypeLib|" || entry == L"\\Interface|";
        // A parent is accepted only as the key itself or its default value, for the text must end
        // at the bar. A named value written directly under \CLSID would fail.
        EXPECT_TRUE(inOwnTree || parent) << narrow(entry);
    }
}

// The tests change the real registry of the machine and the user, so each one that registers also
// unregisters, and the comparisons rely on starting with nothing registered. Cleaning up happens
// once for the suite, COM is set up for each test.
class Registration : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Left over from an interrupted run, a registration would spoil the comparisons.
        regsvr32(L"/u");
        // With /n regsvr32 leaves out DllUnregisterServer, and /i:user passes "user" to
        // DllInstall, so this call removes the user's registration only. The exit codes are not
        // looked at: usually there is nothing to remove.
        regsvr32(L"/u /n /i:user");
        // Every user's profile has its classes key; a new Wine prefix gets it
        // from the first program that writes there, which is no part of what
        // the component registers.
        windows_platform::RegKey classes;
        // Without this, a classes key first created during a test would appear as the added entry
        // "|", which lies in none of the component's trees and would remain after removal.
        RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Classes", 0, nullptr, 0, KEY_READ, nullptr, classes.put(),
                        nullptr);
    }
    // CoInitialize gives the thread a single-threaded apartment, which fits the class's
    // "Apartment" threading model, so the control is created directly in it.
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override { CoUninitialize(); }
};

TEST_F(Registration, Regsvr32RegistersTheControlAndRemovesEveryKeyItWrote) {
    // Both roots are recorded before registering: the machine's to find what was written and
    // whether all of it goes, the user's to show that a machine registration leaves it alone.
    const Snapshot machineBefore = snapshot(HKEY_LOCAL_MACHINE);
    const Snapshot userBefore = snapshot(HKEY_CURRENT_USER);
    ASSERT_EQ(regsvr32(L""), 0u);

    const std::wstring clsidKey = L"CLSID\\" + component::braced(ids().clsid);
    struct Expected {
        std::wstring key;
        const wchar_t* name;
        std::wstring data;
    };
    // A null name stands for the key's default value. The list holds the entries whose exact text
    // matters; whatever else was written is only checked for its place by expectOnlyOwnTrees.
    for (const Expected& e : std::vector<Expected>{
             {L"KoratelTavrix3.Tavrix\\CLSID", nullptr, component::braced(ids().clsid)},
             {clsidKey + L"\\InprocServer32", nullptr, componentPath()},
             {clsidKey + L"\\InprocServer32", L"ThreadingModel", L"Apartment"},
             {clsidKey + L"\\ProgID", nullptr, L"KoratelTavrix3.Tavrix"},
             {clsidKey + L"\\VersionIndependentProgID", nullptr, L"KoratelTavrix3.Tavrix"},
             {clsidKey + L"\\Control", nullptr, L""},
             {clsidKey + L"\\ToolboxBitmap32", nullptr, componentPath() + L", 30000"},
             {clsidKey + L"\\TypeLib", nullptr, component::braced(ids().libid)},
             {clsidKey + L"\\Version", nullptr, L"2.0"},
         })
        EXPECT_EQ(value(HKEY_LOCAL_MACHINE, e.key, e.name), e.data) << narrow(e.key);
    // Only the presence of this value is required, not its content.
    EXPECT_NE(value(HKEY_LOCAL_MACHINE, clsidKey + L"\\MiscStatus\\1"), L"<missing>");
    expectOnlyOwnTrees(added(machineBefore, snapshot(HKEY_LOCAL_MACHINE)));
    expectCreatedByNameAndClsid();

    ASSERT_EQ(regsvr32(L"/u"), 0u);
    const Snapshot machineAfter = snapshot(HKEY_LOCAL_MACHINE);
    // The first comparison finds entries left behind or changed, the second finds entries that
    // existed before and are now gone or changed.
    EXPECT_EQ(listed(added(machineBefore, machineAfter)), "");
    EXPECT_EQ(listed(added(machineAfter, machineBefore)), "") << "removed what it had not written";
    EXPECT_EQ(listed(added(userBefore, snapshot(HKEY_CURRENT_USER))), "");
    CLSID byName{};
    EXPECT_NE(CLSIDFromProgID(component::kProgId, &byName), S_OK);
}

// Mirrors the machine test with the roots exchanged: the user's classes must gain entries, and the
// machine's must stay the same both while registered and after removal.
TEST_F(Registration, PerUserRegistrationWritesTheUsersClassesAlone) {
    const Snapshot machineBefore = snapshot(HKEY_LOCAL_MACHINE);
    const Snapshot userBefore = snapshot(HKEY_CURRENT_USER);
    ASSERT_EQ(regsvr32(L"/n /i:user"), 0u);
    EXPECT_EQ(listed(added(machineBefore, snapshot(HKEY_LOCAL_MACHINE))), "");
    const std::vector<std::wstring> userAdded = added(userBefore, snapshot(HKEY_CURRENT_USER));
    // An empty list would pass expectOnlyOwnTrees without proving anything, so it is ruled out
    // first.
    EXPECT_FALSE(userAdded.empty());
    expectOnlyOwnTrees(userAdded);
    EXPECT_EQ(value(HKEY_CURRENT_USER, L"CLSID\\" + component::braced(ids().clsid) + L"\\InprocServer32"),
              componentPath());
    expectCreatedFromTheUsersClasses();

    ASSERT_EQ(regsvr32(L"/u /n /i:user"), 0u);
    const Snapshot userAfter = snapshot(HKEY_CURRENT_USER);
    EXPECT_EQ(listed(added(userBefore, userAfter)), "");
    EXPECT_EQ(listed(added(userAfter, userBefore)), "");
    EXPECT_EQ(listed(added(machineBefore, snapshot(HKEY_LOCAL_MACHINE))), "");
}

TEST_F(Registration, AProgramWithAnApplicationManifestCreatesItUnregistered) {
    CLSID byName{};
    // With the component registered the client could succeed without its manifest, so the test
    // stops here unless the program identifier is unknown.
    ASSERT_NE(CLSIDFromProgID(component::kProgId, &byName), S_OK) << "the component must not be registered here";
    const std::wstring folder = folderOf(componentPath());
    // The client's exit code is its count of failures, one for creation by CLSID and one by
    // program identifier, so 0 means both worked.
    EXPECT_EQ(runProgram(L"\"" + folder + L"\\tavrix_component_regfree_client.exe\"", folder), 0u);
}

TEST_F(Registration, RemovingAComponentThatIsNotRegisteredSucceedsAndRemovesNothing) {
    const Snapshot machineBefore = snapshot(HKEY_LOCAL_MACHINE);
    // The snapshots are taken once before all three command lines, so the comparisons afterwards
    // cover their combined effect.
    const Snapshot userBefore = snapshot(HKEY_CURRENT_USER);
    // /u /i calls both DllUnregisterServer and DllInstall, one after the other.
    for (const wchar_t* switches : {L"/u", L"/u /i", L"/u /n /i:user"}) {
        EXPECT_EQ(regsvr32(switches), 0u) << narrow(switches);
    }
    EXPECT_EQ(listed(added(machineBefore, snapshot(HKEY_LOCAL_MACHINE))), "");
    EXPECT_EQ(listed(added(snapshot(HKEY_LOCAL_MACHINE), machineBefore)), "");
    EXPECT_EQ(listed(added(userBefore, snapshot(HKEY_CURRENT_USER))), "");
    EXPECT_EQ(listed(added(snapshot(HKEY_CURRENT_USER), userBefore)), "");
}

TEST_F(Registration, DllInstallTakesTheCommandLinesItKnowsAndRefusesOthers) {
    const Snapshot machineBefore = snapshot(HKEY_LOCAL_MACHINE);
    const Snapshot userBefore = snapshot(HKEY_CURRENT_USER);
    HMODULE module = LoadLibraryW(componentPath().c_str());
    ASSERT_TRUE(module);
    using InstallFn = HRESULT(STDAPICALLTYPE*)(BOOL, LPCWSTR);
    const auto install =
        reinterpret_cast<InstallFn>(reinterpret_cast<void*>(GetProcAddress(module, "DllInstall")));
    ASSERT_TRUE(install);
    for (const wchar_t* commandLine : {L"bogus", L"users", L"user ", L"machine", L"/i:user"})
        for (const BOOL installing : {TRUE, FALSE})
            EXPECT_EQ(install(installing, commandLine), E_INVALIDARG) << narrow(commandLine);
    FreeLibrary(module);
    EXPECT_NE(regsvr32(L"/n /i:bogus"), 0u) << "regsvr32 reports the refusal";
    EXPECT_EQ(listed(added(machineBefore, snapshot(HKEY_LOCAL_MACHINE))), "");
    EXPECT_EQ(listed(added(userBefore, snapshot(HKEY_CURRENT_USER))), "");

    // The letter case of "user" does not matter.
    ASSERT_EQ(regsvr32(L"/n /i:USER"), 0u);
    EXPECT_EQ(value(HKEY_CURRENT_USER, L"CLSID\\" + component::braced(ids().clsid) + L"\\InprocServer32"),
              componentPath());
    ASSERT_EQ(regsvr32(L"/u /n /i:User"), 0u);
    EXPECT_EQ(listed(added(userBefore, snapshot(HKEY_CURRENT_USER))), "");
}

// A copy of the file in another folder, such as a program that ships the
// component beside itself, registered nowhere: removing its registration
// removes nothing of the registered file's, in either view of the registry,
// for the machine and for the user.
TEST_F(Registration, RemovingACopyInAnotherFolderLeavesTheRegisteredFileWhole) {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    const std::wstring folder = std::wstring(temp) + L"tavrix-copy-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring copy = folder + L"\\KoratelTavrix3.ocx";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    ASSERT_TRUE(CopyFileW(componentPath().c_str(), copy.c_str(), FALSE));
    // This build's view, and the other one, where the system also writes the
    // interfaces for the x64 build.
    const REGSAM views[] = {KEY_WOW64_32KEY, KEY_WOW64_64KEY};
    const struct {
        const wchar_t* registers;
        const wchar_t* removes;
        HKEY root;
        void (*expectCreated)();
    } scopes[] = {{L"", L"/u", HKEY_LOCAL_MACHINE, expectCreatedByNameAndClsid},
                  {L"/n /i:user", L"/u /n /i:user", HKEY_CURRENT_USER, expectCreatedFromTheUsersClasses}};
    for (const auto& scope : scopes) {
        SCOPED_TRACE(narrow(scope.registers));
        ASSERT_EQ(regsvr32(scope.registers), 0u);
        std::vector<Snapshot> registered;
        for (const REGSAM view : views) registered.push_back(snapshot(scope.root, view));
        EXPECT_EQ(regsvr32(scope.removes, copy), 0u);
        for (std::size_t i = 0; i < std::size(views); ++i) {
            const Snapshot after = snapshot(scope.root, views[i]);
            EXPECT_EQ(listed(added(after, registered[i])), "") << "removed by the copy, view " << i;
            EXPECT_EQ(listed(added(registered[i], after)), "") << "written by the copy, view " << i;
        }
        scope.expectCreated();
        ASSERT_EQ(regsvr32(scope.removes), 0u);
    }
    DeleteFileW(copy.c_str());
    RemoveDirectoryW(folder.c_str());
}

// The registration for the user writes the interfaces' keys by hand, the
// system's RegisterTypeLib those of the machine: the user's name the same
// marshalers as the machine's.
TEST_F(Registration, TheUsersInterfacesNameTheMarshalersTheMachinesDo) {
    const std::wstring interfaces[] = {L"Interface\\" + component::braced(ids().dualInterface),
                                       L"Interface\\" + component::braced(ids().eventInterface)};
    ASSERT_EQ(regsvr32(L""), 0u);
    std::vector<std::wstring> machine;
    for (const std::wstring& key : interfaces)
        for (const wchar_t* marshaler : {L"\\ProxyStubClsid32", L"\\ProxyStubClsid"})
            machine.push_back(value(HKEY_LOCAL_MACHINE, key + marshaler));
    ASSERT_EQ(regsvr32(L"/u"), 0u);
    ASSERT_EQ(regsvr32(L"/n /i:user"), 0u);
    std::size_t i = 0;
    for (const std::wstring& key : interfaces)
        for (const wchar_t* marshaler : {L"\\ProxyStubClsid32", L"\\ProxyStubClsid"}) {
            EXPECT_NE(machine[i], L"<missing>") << narrow(key + marshaler);
            EXPECT_EQ(value(HKEY_CURRENT_USER, key + marshaler), machine[i]) << narrow(key + marshaler);
            ++i;
        }
    ASSERT_EQ(regsvr32(L"/u /n /i:user"), 0u);
}

#ifdef TAVRIX_X64_COMPONENT
// Both builds registered on a 64-bit system: each keeps its class and
// interfaces in its own view of the registry and shares the program
// identifier and the type library's key. Removing one leaves everything the
// other still uses. Run by the x86 build, with the x64 build's file beside.
TEST_F(Registration, RemovingOneBuildKeepsWhatTheOtherBuildStillUses) {
    const std::wstring x64 = TAVRIX_X64_COMPONENT;
    const std::wstring x86 = componentPath();
    if (GetFileAttributesW(x64.c_str()) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "no x64 build beside this one";
    const Snapshot view32Before = snapshot(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY);
    const Snapshot view64Before = snapshot(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY);
    const std::wstring clsid = L"CLSID\\" + component::braced(ids().clsid) + L"\\InprocServer32";
    const std::wstring library =
        L"TypeLib\\" + component::braced(ids().libid) + L"\\" + std::to_wstring(ids().libraryMajor) + L"." +
        std::to_wstring(ids().libraryMinor);
    const std::wstring dual = L"Interface\\" + component::braced(ids().dualInterface) + L"\\TypeLib";
    struct Build {
        const std::wstring& file;
        REGSAM view;
        const wchar_t* regsvr32;
        const wchar_t* platform;
    };
    const Build builds[] = {{x86, KEY_WOW64_32KEY, L"regsvr32.exe", L"win32"},
                            {x64, KEY_WOW64_64KEY, kRegsvr32Of64Bits, L"win64"}};
    // What a build's registration needs, all there.
    const auto expectRegistered = [&](const Build& b) {
        SCOPED_TRACE(narrow(b.platform));
        EXPECT_EQ(value(HKEY_LOCAL_MACHINE, clsid, nullptr, b.view), b.file);
        EXPECT_EQ(value(HKEY_LOCAL_MACHINE, std::wstring(component::kProgId) + L"\\CLSID", nullptr, b.view),
                  component::braced(ids().clsid));
        for (const wchar_t* locale : {L"\\409\\", L"\\0\\"})
            EXPECT_EQ(value(HKEY_LOCAL_MACHINE, library + locale + b.platform, nullptr, b.view), b.file);
        EXPECT_EQ(value(HKEY_LOCAL_MACHINE, dual, nullptr, b.view), component::braced(ids().libid));
    };
    for (int removed = 0; removed < 2; ++removed) {
        const Build& gone = builds[removed];
        const Build& kept = builds[1 - removed];
        for (const Build& b : builds) ASSERT_EQ(regsvr32(L"", b.file, b.regsvr32), 0u) << narrow(b.platform);
        ASSERT_EQ(regsvr32(L"/u", gone.file, gone.regsvr32), 0u);
        expectRegistered(kept);
        EXPECT_EQ(value(HKEY_LOCAL_MACHINE, clsid, nullptr, gone.view), L"<missing>");
        for (const wchar_t* locale : {L"\\409\\", L"\\0\\"})
            EXPECT_EQ(value(HKEY_LOCAL_MACHINE, library + locale + gone.platform, nullptr, gone.view), L"<missing>");
        ASSERT_EQ(regsvr32(L"/u", kept.file, kept.regsvr32), 0u);
    }
    EXPECT_EQ(listed(added(view32Before, snapshot(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY))), "");
    EXPECT_EQ(listed(added(snapshot(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY), view32Before)), "");
    EXPECT_EQ(listed(added(view64Before, snapshot(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY))), "");
    EXPECT_EQ(listed(added(snapshot(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY), view64Before)), "");
}
#endif

TEST_F(Registration, TheFileCarriesItsVersionAndToolboxPicture) {
    const std::wstring path = componentPath();
    DWORD ignored = 0;
    // The size is 0 when the file has no version resource, which leaves the vector empty and stops
    // the test at the next line.
    std::vector<BYTE> info(GetFileVersionInfoSizeW(path.c_str(), &ignored));
    ASSERT_FALSE(info.empty());
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
    // VerQueryValueW points this into the info buffer, as it does the strings below, so the buffer
    // has to stay alive and unchanged while they are read.
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    // Each half packs two 16-bit numbers, high word first: 0x00030000 is 3 and 0, 0x00000002 is 0
    // and 2, together version 3.0.0.2.
    EXPECT_EQ(fixed->dwFileVersionMS, 0x00030000u);
    EXPECT_EQ(fixed->dwFileVersionLS, 0x00000002u);
    EXPECT_EQ(fixed->dwProductVersionMS, 0x00030000u);
    EXPECT_EQ(fixed->dwProductVersionLS, 0x00000002u);
    const std::map<std::wstring, std::wstring> strings = {
        {L"FileVersion", L"3.00.0002"},          {L"ProductVersion", L"3.00.0002"},
        {L"CompanyName", L"Koratel"},            {L"ProductName", L"Koratel Tavrix 3.0 beta 2"},
        {L"InternalName", L"KoratelTavrix3"},    {L"OriginalFilename", L"KoratelTavrix3.ocx"},
        {L"OLESelfRegister", L""}};
    for (const auto& [name, expected] : strings) {
        wchar_t* text = nullptr;
        UINT textLength = 0;
        // The table name joins the language 0409, US English, with the code page 04B0, which is
        // 1200 in decimal and means Unicode.
        const std::wstring query = L"\\StringFileInfo\\040904B0\\" + name;
        ASSERT_TRUE(VerQueryValueW(info.data(), query.c_str(), reinterpret_cast<void**>(&text), &textLength))
            << narrow(name);
        // The reported length can include the terminator. wcsnlen stops at the terminator and
        // never reads past that length, so the comparison sees the text alone.
        EXPECT_EQ(std::wstring(text, wcsnlen(text, textLength)), expected) << narrow(name);
    }

    // Mapped as data, the file's resources can be read without running its entry point. Exports
    // cannot be looked up through such a handle, which is why the file is loaded a second time
    // further down.
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(module);
    // The same number as in the ToolboxBitmap32 entry that registration writes, so that entry
    // points at a picture which exists.
    HRSRC resource = FindResourceW(module, MAKEINTRESOURCEW(30000), reinterpret_cast<LPCWSTR>(RT_BITMAP));
    ASSERT_TRUE(resource);
    // A bitmap resource starts with the info header, without the file header of a .bmp. The memory
    // belongs to the module and is valid until FreeLibrary.
    const auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(module, resource)));
    EXPECT_EQ(header->biWidth, 16);
    EXPECT_EQ(header->biHeight, 15);
    EXPECT_EQ(header->biBitCount, 24);
    // Blue glyphs on light grey: the rows bottom up, three bytes a pixel (blue first).
    const auto* pixels = reinterpret_cast<const BYTE*>(header) + header->biSize;
    // A row takes 16 * 3 = 48 bytes, already a multiple of four, so there is no padding. The top
    // row y = 0 is stored last: at(0, 0) lies 14 * 48 = 672 bytes in, and at(15, 14) lies 45 bytes
    // in.
    const auto at = [&](int x, int y) { return pixels + (14 - y) * 48 + x * 3; };
    EXPECT_EQ(at(0, 0)[0], 192);
    EXPECT_EQ(at(0, 0)[1], 192);
    EXPECT_EQ(at(0, 0)[2], 192);
    // Counts pixels whose blue exceeds their red by more than 40. The background does not count,
    // as 192 is not above 232, while a pixel with blue 255 and red 0 does.
    int blue = 0;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16; ++x) blue += at(x, y)[0] > at(x, y)[2] + 40 ? 1 : 0;
    EXPECT_GT(blue, 10);
    EXPECT_TRUE(FindResourceW(module, MAKEINTRESOURCEW(1), L"TYPELIB")) << "the type library is embedded";
    FreeLibrary(module);

    // The exports at their ordinals.
    HMODULE loaded = LoadLibraryW(path.c_str());
    ASSERT_TRUE(loaded);
    const std::pair<const char*, WORD> exports[] = {
        {"DllCanUnloadNow", 1}, {"DllGetClassObject", 2}, {"DllRegisterServer", 3}, {"DllUnregisterServer", 4}};
    // MAKEINTRESOURCEA puts the ordinal in place of the name pointer, so each function is looked
    // up both ways and must come out at the same address. Programs that link by ordinal depend on
    // these numbers staying as they are.
    for (const auto& [name, ordinal] : exports)
        EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(loaded, name)),
                  reinterpret_cast<void*>(GetProcAddress(loaded, MAKEINTRESOURCEA(ordinal))))
            << name;
    // DllInstall is looked up by name only; no ordinal is required of it.
    EXPECT_TRUE(GetProcAddress(loaded, "DllInstall"));
    FreeLibrary(loaded);
}

}  // namespace
}  // namespace tavrix::test
