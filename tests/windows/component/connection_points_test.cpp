// Several sinks on one connection point, as a form with several handlers of
// one control has them: each is told each event once, until it goes.
#include <gtest/gtest.h>

#include <ocidl.h>
#include <olectl.h>

#include <algorithm>
#include <set>
#include <vector>

#include "com_test_support.h"
#include "control_files.h"
#include "scratch_folder.h"
#include "windows/component/component_identity.h"

namespace tavrix::test {
namespace {

class ConnectionPoints : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        object = newControl();
        ASSERT_TRUE(object) << "no control from the component file";
        points = object.query<IConnectionPointContainer>(IID_IConnectionPointContainer);
        ASSERT_TRUE(points);
    }
    void TearDown() override {
        points = {};
        object = {};
        CoUninitialize();
    }
    ComRef<IConnectionPoint> point(REFIID iid) {
        ComRef<IConnectionPoint> p;
        EXPECT_EQ(points->FindConnectionPoint(iid, p.put()), S_OK);
        return p;
    }
    // Advises each sink; the cookies must be non-zero and all different.
    std::vector<DWORD> adviseAll(IConnectionPoint& p, const std::vector<IUnknown*>& sinks) {
        std::vector<DWORD> cookies;
        for (IUnknown* sink : sinks) {
            DWORD cookie = 0;
            EXPECT_EQ(p.Advise(sink, &cookie), S_OK);
            EXPECT_NE(cookie, 0u);
            cookies.push_back(cookie);
        }
        EXPECT_EQ(std::set<DWORD>(cookies.begin(), cookies.end()).size(), cookies.size()) << "cookies repeat";
        return cookies;
    }
    // A cookie that no connection has: past every one handed out.
    static DWORD unknownCookie(const std::vector<DWORD>& cookies) {
        return *std::max_element(cookies.begin(), cookies.end()) + 1000;
    }

    ComRef<IDispatch> object;
    ComRef<IConnectionPointContainer> points;
    ScratchFolder dir;
};

TEST_F(ConnectionPoints, EachEventSinkHearsEachEventOnceUntilItGoes) {
    const ComRef<IConnectionPoint> events = point(component::identity().eventInterface);
    ASSERT_TRUE(events);
    std::vector<EventSink*> sinks = {new EventSink(), new EventSink(), new EventSink()};
    const std::vector<DWORD> cookies = adviseAll(*events.get(), {sinks[0], sinks[1], sinks[2]});

    // A tag of another version: Read tells each sink of it.
    Client control(object);
    ASSERT_EQ(control.putText(L"Filename", writeFile(dir, L"v24.mp3", v24File())).hr, S_OK);
    ASSERT_EQ(control.call(L"Read").hr, S_OK);
    const std::vector<EventSink::Call> once = sinks[0]->calls();
    ASSERT_FALSE(once.empty()) << "Read raised no event";
    for (EventSink* sink : sinks) {
        ASSERT_EQ(sink->calls().size(), once.size());
        for (std::size_t i = 0; i < once.size(); ++i) {
            EXPECT_EQ(sink->calls()[i].id, once[i].id);
            EXPECT_EQ(sink->calls()[i].value, once[i].value) << "a handler's change of ErrNum reaches no other";
        }
    }

    // The second goes: the others hear the next Read, it does not.
    ASSERT_EQ(events->Unadvise(cookies[1]), S_OK);
    ASSERT_EQ(control.call(L"Read").hr, S_OK);
    EXPECT_EQ(sinks[0]->calls().size(), 2 * once.size());
    EXPECT_EQ(sinks[1]->calls().size(), once.size());
    EXPECT_EQ(sinks[2]->calls().size(), 2 * once.size());

    // A cookie that is gone, or never was, names no connection.
    EXPECT_EQ(events->Unadvise(cookies[1]), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(events->Unadvise(unknownCookie(cookies)), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(events->Unadvise(0), CONNECT_E_NOCONNECTION);
    // A new connection gets a cookie no live one has.
    DWORD again = 0;
    ASSERT_EQ(events->Advise(sinks[1], &again), S_OK);
    EXPECT_NE(again, 0u);
    EXPECT_NE(again, cookies[0]);
    EXPECT_NE(again, cookies[2]);
    for (const DWORD cookie : {cookies[0], cookies[2], again}) EXPECT_EQ(events->Unadvise(cookie), S_OK);
    for (EventSink* sink : sinks) sink->Release();
}

TEST_F(ConnectionPoints, EachNoticeSinkHearsEachChangeOnceUntilItGoes) {
    const ComRef<IConnectionPoint> notices = point(IID_IPropertyNotifySink);
    ASSERT_TRUE(notices);
    std::vector<NotifySink*> sinks = {new NotifySink(), new NotifySink(), new NotifySink()};
    const std::vector<DWORD> cookies = adviseAll(*notices.get(), {sinks[0], sinks[1], sinks[2]});

    Client control(object);
    constexpr DISPID kFilename = 0x68030016, kArtist = 0x6803000b;
    control.putText(L"Filename", L"a.mp3");
    control.putText(L"Artist", L"x");
    for (NotifySink* sink : sinks) EXPECT_EQ(sink->changed, (std::vector<DISPID>{kFilename, kArtist}));

    ASSERT_EQ(notices->Unadvise(cookies[0]), S_OK);
    control.putText(L"Filename", L"b.mp3");
    EXPECT_EQ(sinks[0]->changed.size(), 2u);
    EXPECT_EQ(sinks[1]->changed, (std::vector<DISPID>{kFilename, kArtist, kFilename}));
    EXPECT_EQ(sinks[2]->changed, (std::vector<DISPID>{kFilename, kArtist, kFilename}));

    EXPECT_EQ(notices->Unadvise(cookies[0]), CONNECT_E_NOCONNECTION);
    EXPECT_EQ(notices->Unadvise(unknownCookie(cookies)), CONNECT_E_NOCONNECTION);
    for (const DWORD cookie : {cookies[1], cookies[2]}) EXPECT_EQ(notices->Unadvise(cookie), S_OK);
    for (NotifySink* sink : sinks) sink->Release();
}

}  // namespace
}  // namespace tavrix::test
