// Controls in several apartment threads of one process at once, as a program
// with a form per thread has them: each thread makes controls, reads a file
// with them, embeds and activates them in its own window, shows and closes
// their About box, and lets them go, many times over. At the end nothing of
// the component is left: it can unload, it unloads, and its window classes
// went with it. Run on a virtual display, under Wine's heap checks.
#include <gtest/gtest.h>

#include <ocidl.h>
#include <olectl.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "com_test_support.h"
#include "fixtures/tag_builder.h"
#include "form_site.h"
#include "scratch_folder.h"
#include "windows/component/component_identity.h"
#include "windows/owned.h"

namespace tavrix::test {
namespace {

using namespace std::string_literals;

constexpr int kThreads = 4;
constexpr int kRounds = 12;
constexpr wchar_t kAboutCaption[] = L"About Tavrix 3.0 beta 2";

using GetClassObjectFn = ComponentModule::GetClassObjectFn;

// The About box of this thread, closed as a user closes it, once it shows.
thread_local bool t_aboutBoxSeen = false;

BOOL CALLBACK closeIfAboutBox(HWND window, LPARAM) {
    wchar_t caption[64] = {};
    GetWindowTextW(window, caption, 64);
    if (std::wstring(caption) != kAboutCaption || !IsWindowVisible(window)) return TRUE;
    t_aboutBoxSeen = true;
    PostMessageW(window, WM_CLOSE, 0, 0);
    return FALSE;
}

void CALLBACK closeThisThreadsAboutBox(HWND, UINT, UINT_PTR timer, DWORD) {
    EnumThreadWindows(GetCurrentThreadId(), closeIfAboutBox, 0);
    if (t_aboutBoxSeen) KillTimer(nullptr, timer);
}

// One control's life on this thread: made, read, embedded and activated,
// its About box shown and closed, closed and let go.
void oneControl(GetClassObjectFn getClassObject, const std::wstring& file, int thread) {
    SCOPED_TRACE("thread " + std::to_string(thread));
    ComRef<IClassFactory> factory;
    ASSERT_EQ(getClassObject(component::identity().clsid, IID_IClassFactory, factory.putVoid()), S_OK);
    ComRef<IDispatch> object;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, object.putVoid()), S_OK);
    factory = {};
    Client control(object);
    ASSERT_EQ(control.putText(L"Filename", file).hr, S_OK);
    ASSERT_EQ(control.call(L"Read").hr, S_OK);
    EXPECT_EQ(control.getText(L"Artist"), L"Artist " + std::to_wstring(thread));

    Form form(L"STATIC", 60, 60);
    auto* site = new Site(form.window());
    const ComRef<IOleObject> ole = object.query<IOleObject>(IID_IOleObject);
    ASSERT_TRUE(ole);
    EXPECT_EQ(ole->SetClientSite(site), S_OK);
    EXPECT_EQ(ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site, 0, form.window(), nullptr), S_OK);
    EXPECT_EQ(ole->DoVerb(OLEIVERB_UIACTIVATE, nullptr, site, 0, form.window(), nullptr), S_OK);
    HWND face = nullptr;
    EXPECT_EQ(object.query<IOleWindow>(IID_IOleWindow)->GetWindow(&face), S_OK);
    EXPECT_TRUE(IsWindow(face));
    UpdateWindow(face);

    t_aboutBoxSeen = false;
    const UINT_PTR timer = SetTimer(nullptr, 0, 10, closeThisThreadsAboutBox);
    EXPECT_EQ(control.call(L"ShowAbout").hr, S_OK);
    KillTimer(nullptr, timer);
    EXPECT_TRUE(t_aboutBoxSeen) << "ShowAbout returned before its box showed";

    EXPECT_EQ(ole->Close(OLECLOSE_NOSAVE), S_OK);
    EXPECT_FALSE(IsWindow(face));
    EXPECT_EQ(ole->SetClientSite(nullptr), S_OK);
    site->Release();
}

TEST(Threads, ControlsOnFourApartmentThreadsAtOnceLeaveTheModuleFreeToUnload) {
    const ScratchFolder dir;
    std::vector<std::wstring> files;
    for (int thread = 0; thread < kThreads; ++thread) {
        const std::string artist = "Artist " + std::to_string(thread);
        const auto bytes = fixtures::TagBuilder()
                               .v23()
                               .frame("TIT2", "\0Title"s)
                               .audioFrames(2)
                               .id3v1({.song = "Song", .artist = artist, .track = thread + 1, .genre = 17})
                               .bytes();
        const std::wstring path = (dir.path() / ("thread" + std::to_string(thread) + ".mp3")).wstring();
        const windows_platform::KernelHandle out(
            CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        WriteFile(out.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        files.push_back(path);
    }

    const ComponentModule loaded = loadComponentModule();
    const HMODULE module = loaded.handle;
    ASSERT_TRUE(module);
    const auto getClassObject = loaded.getClassObject;
    const auto canUnloadNow = loaded.canUnloadNow;
    ASSERT_TRUE(getClassObject && canUnloadNow);

    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int thread = 0; thread < kThreads; ++thread)
        threads.emplace_back([&, thread] {
            OleInitialize(nullptr);
            // All start together, so that their first controls meet.
            ++ready;
            while (ready < kThreads) Sleep(0);
            for (int round = 0; round < kRounds; ++round) oneControl(getClassObject, files[thread], thread);
            OleUninitialize();
        });
    for (std::thread& t : threads) t.join();

    EXPECT_EQ(canUnloadNow(), S_OK);
    ASSERT_TRUE(FreeLibrary(module));
    EXPECT_EQ(GetModuleHandleW(componentPath().c_str()), nullptr) << "the component is still loaded";
    // Its classes went with it: none is left that points into the code.
    for (const wchar_t* windowClass : {L"KoratelTavrix3Face", L"TavrixFormWindow"}) {
        WNDCLASSEXW info{};
        info.cbSize = sizeof info;
        EXPECT_FALSE(GetClassInfoExW(module, windowClass, &info))
            << std::string(windowClass, windowClass + wcslen(windowClass));
    }
}

}  // namespace
}  // namespace tavrix::test
