// The trace a host's developer turns on with TAVRIX_TRACE: each call the
// component receives goes to the debugger output with the result it returns.
// This program runs with the variable set (its test in CMakeLists.txt);
// the object tests run without it and see nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "com_test_support.h"
#include "control/member_table.h"
#include "debug_output.h"
#include "fixtures/tag_builder.h"
#include "scratch_folder.h"
#include "window_watch.h"
#include "windows/component/component_identity.h"

namespace tavrix::test {
namespace {

bool hasLine(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l;
    return out;
}

TEST(Trace, EachCallGoesToTheDebuggerOutputWithItsResult) {
    CoInitialize(nullptr);
    {
        const DebugOutput output;
        Client control(newControl());
        ASSERT_TRUE(control.object());
        ASSERT_EQ(control.putText(L"Filename", L"Z:\\no\\such\\file.mp3").hr, S_OK);
        EXPECT_EQ(control.call(L"Read").hr, DISP_E_EXCEPTION);
        void* refused = nullptr;
        EXPECT_EQ(control.object()->QueryInterface(IID_IMarshal, &refused), E_NOINTERFACE);
        const ComRef<IOleObject> ole = ComRef<IDispatch>::share(control.object()).query<IOleObject>(IID_IOleObject);
        ASSERT_TRUE(ole);
        EXPECT_EQ(ole->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr, 0, nullptr, nullptr), E_NOTIMPL);

        const std::vector<std::string> lines = output.lines();
        SCOPED_TRACE(joined(lines));
        // Every line names its thread, the call and what it returned.
        for (const std::string& line : lines) {
            EXPECT_EQ(line.rfind("Tavrix[", 0), 0u) << line;
            EXPECT_NE(line.find(" -> "), std::string::npos) << line;
            EXPECT_EQ(line.back(), '\n') << line;
        }
        for (const char* expected : {"DllGetClassObject {", "IClassFactory::CreateInstance ",
                                     "IDispatch::GetIDsOfNames Filename -> 0x00000000 S_OK",
                                     "IDispatch::Invoke Filename (put) -> 0x00000000 S_OK",
                                     "IDispatch::Invoke Read (method) -> 0x80020009 DISP_E_EXCEPTION",
                                     "IUnknown::QueryInterface IMarshal -> 0x80004002 E_NOINTERFACE",
                                     "IUnknown::QueryInterface IOleObject -> 0x00000000 S_OK",
                                     "IOleObject::DoVerb -7 -> 0x80004001 E_NOTIMPL", "IUnknown::AddRef -> "})
            EXPECT_TRUE(hasLine(lines, expected)) << expected;
    }
    // The dual interface's slots say which member, and a runtime error by its number.
    {
        const DebugOutput output;
        ComRef<IDispatch> object = newControl();
        Client(object).putText(L"Filename", L"Z:\\no\\such\\file.mp3");
        ComRef<IUnknown> dual = object.query<IUnknown>(component::identity().dualInterface);
        ASSERT_TRUE(dual);
        std::size_t slot = 0;
        while (kMembers[slot].name != "Read") ++slot;
        VARIANT hr;
        VariantInit(&hr);
        ASSERT_EQ(DispCallFunc(dual.get(), static_cast<ULONG_PTR>((7 + slot) * sizeof(void*)), CC_STDCALL, VT_ERROR,
                               0, nullptr, nullptr, &hr),
                  S_OK);
        EXPECT_TRUE(hasLine(output.lines(), "_Tavrix Read -> 0x800A0035 runtime error 53")) << joined(output.lines());
    }
    CoUninitialize();
}

// A cover that no loader takes is told to the trace, and to no window: a
// host's developer finds it there, a host's user never waits on it.
TEST(Trace, ANoticeGoesToTheTraceAndToNoWindow) {
    CoInitialize(nullptr);
    {
        const ScratchFolder folder;
        const Text path = folder.file(u"webp.mp3");
        fixtures::writeFile(toUtf8(path), fixtures::TagBuilder().v23()
                                              .frame("APIC", fixtures::apicData("image/webp", 3, "", {1, 2, 3}))
                                              .audioFrames(2).bytes());
        const DebugOutput output;
        const WindowWatch windowsMade;
        Client control(newControl());
        ASSERT_EQ(control.putText(L"Filename", std::wstring(path.begin(), path.end())).hr, S_OK);
        EXPECT_EQ(control.call(L"Read").hr, S_OK);
        EXPECT_TRUE(hasLine(output.lines(),
                            "] notice: APIC frame at byte 10: image type \"image/webp\" is not one this control loads\n"))
            << joined(output.lines());
        EXPECT_EQ(windowsMade.created(), std::vector<std::wstring>{});
    }
    CoUninitialize();
}

}  // namespace
}  // namespace tavrix::test
