// The control on a container's form: its size, its face drawn by the view
// and shown in its own window, the ambient user mode, quick activation and
// saving in a storage. The object comes from the component file's class
// factory, hosted in a site of the test's own or attached to the system's
// control window "AtlAxWin" (atl.dll); one test registers the component and
// lets that window create it by name. Run on a virtual display
// (scripts/with-xvfb), since in-place activation makes windows.
#include <gtest/gtest.h>

#include <ocidl.h>
#include <olectl.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "com_test_support.h"
#include "control_files.h"
#include "form_site.h"
#include "scratch_folder.h"
#include "windows/component/component_identity.h"

namespace tavrix::test {
namespace {

// The low word holds the runtime error number and 0x800A marks a failure of the control facility:
// 0x17E is 382 and 0x189 is 393.
constexpr SCODE kSetNotSupportedAtRuntime = static_cast<SCODE>(0x800A017E);  // 382
constexpr SCODE kSetNotPermitted = static_cast<SCODE>(0x800A0189);           // 393
// 570 twips in HIMETRIC: 570 * 2540 / 1440 = 1005.42, to the nearest.
constexpr LONG kExtentHimetric = 1005;

const component::Identity& ids() { return component::identity(); }

// A new control as a container creates it, by IUnknown.
ComRef<IUnknown> newControl() { return newControlAs(IID_IUnknown); }

template <class I>
ComRef<I> as(const ComRef<IUnknown>& object, REFIID iid) {
    return object.query<I>(iid);
}

// A new control with what a container holds of it to drive it: IDispatch
// for its members and IOleControl for the ambient changes; and a form of
// 60 x 60 pixels with a site on it, which the test hands the control and
// releases at its end.
struct ControlOnForm {
    Form form{L"STATIC", 60, 60};
    ComRef<IUnknown> control = newControl();
    Client client{as<IDispatch>(control, IID_IDispatch)};
    ComRef<IOleControl> oleControl = as<IOleControl>(control, IID_IOleControl);
    Site* site = new Site(form.window());
};

// --- Pictures ---------------------------------------------------------------------

struct Rgb {
    int r, g, b;
    // Equality is exact in all three channels. The picture comparisons below allow no tolerance,
    // so a single step in one colour counts as a difference.
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// googletest finds this by the namespace of Rgb and uses it to print a colour in a failed
// expectation. It has to stay in the namespace where Rgb is declared.
void PrintTo(const Rgb& c, std::ostream* out) { *out << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

struct Image {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;
    // Pixels lie row by row from the top: in a picture 38 wide, at(2, 1) reads index 40. Nothing
    // checks the range, so callers must keep x and y inside the picture.
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The face as the Linux build draws it (tools/write_face), kept in the tree.
Image expectedFace() {
    // The picture is read as text: a magic word, comment lines, width, height and maximum, then
    // one red, green and blue triple for each pixel. A file that does not open leaves a picture of
    // 0 by 0 without pixels, and comparing against that finds no differences. The drawing test's
    // check for 38 by 38 catches this.
    std::ifstream in(TAVRIX_FACE_PICTURE);
    std::string magic, line;
    Image image;
    int maximum = 0;
    in >> magic;
    // Takes the rest of the magic word's line. Without it the next character would be the line
    // break, and the loop would stop before it saw a comment line.
    std::getline(in, line);
    while (in.peek() == '#') std::getline(in, line);
    in >> image.width >> image.height >> maximum;
    for (int i = 0; i < image.width * image.height; ++i) {
        Rgb c{};
        in >> c.r >> c.g >> c.b;
        image.pixels.push_back(c);
    }
    return image;
}

// A 32-bit memory device context, filled with a colour the face never has.
class MemoryCanvas {
public:
    // The constructor writes the same colour as 0x00FF00FF: red 255, green 0, blue 255. Change
    // both together, or the check for pixels outside the rectangle fails everywhere.
    static constexpr Rgb kBackground{255, 0, 255};
    MemoryCanvas(int width, int height) : width_(width), height_(height) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height puts the top row first in memory. Together with 32-bit pixels, whose
        // rows need no padding, index y * width + x is then the pixel at (x, y), as Image::at
        // expects.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
        // A new memory context holds a one-pixel bitmap, so drawing needs this one selected. The
        // old object is kept because the destructor has to put it back.
        previous_ = SelectObject(dc_, bitmap_);
        for (int i = 0; i < width * height; ++i) bits_[i] = 0x00FF00FF;
    }
    // The canvas owns its context and bitmap; a copy would delete both a second time.
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;
    ~MemoryCanvas() {
        // The order matters: a bitmap cannot be deleted while a context has it selected, so the
        // old object goes back first, and the context goes last.
        SelectObject(dc_, previous_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    HDC dc() const { return dc_; }
    Image image() const {
        // GDI may hold drawing calls back in a batch. They must be finished before the bitmap's
        // memory is read directly, or the picture could lack the last of them.
        GdiFlush();
        Image out{width_, height_, {}};
        for (int i = 0; i < width_ * height_; ++i) {
            // Each pixel is 0x00RRGGBB, so 0x00C08040 becomes red 192, green 128 and blue 64. The
            // top byte is ignored.
            const std::uint32_t p = bits_[i];
            out.pixels.push_back({static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                                  static_cast<int>(p & 0xFF)});
        }
        return out;
    }

private:
    int width_, height_;
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    std::uint32_t* bits_ = nullptr;
};

// Pixels that differ from the face scaled by a whole factor and placed at (left, top).
int pixelsOffTheFace(const Image& shot, const Image& face, int left, int top, int scale) {
    // Each face pixel must appear as a block of scale by scale equal pixels: at scale 2, columns 4
    // and 5 of the shot both compare with face column 2. The shot must reach at least face.width *
    // scale beyond left and face.height * scale beyond top, since at() checks no range. Zero means
    // an exact match.
    int off = 0;
    for (int y = 0; y < face.height * scale; ++y)
        for (int x = 0; x < face.width * scale; ++x)
            off += !(shot.at(left + x, top + y) == face.at(x / scale, y / scale));
    return off;
}

// Blue has to lead both other channels by more than 60. The grey (192, 192, 192) fails, since 192
// is not above 252, while (0, 0, 128) passes.
bool isBlue(Rgb c) { return c.b > 100 && c.b > c.r + 60 && c.b > c.g + 60; }

// --- The test's container -----------------------------------------------------------

// The container's sinks: the view and close notices, the control's events
// through IDispatch, and property notices.
class Sinks final : public TestObject<IAdviseSink, IDispatch, IPropertyNotifySink> {
public:
    int viewChanges = 0, closes = 0;
    std::vector<short> errorEvents;
    std::vector<DISPID> changed;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        *object = nullptr;
        // IUnknown is answered through the IAdviseSink base each time. The class inherits IUnknown
        // once for each interface, and COM identity needs the same pointer for every such query.
        // The result was cleared above, so a refused query leaves null.
        if (answer<IAdviseSink>(iid, IID_IUnknown, object) || answer<IAdviseSink>(iid, IID_IAdviseSink, object) ||
            answer<IDispatch>(iid, IID_IDispatch, object) ||
            answer<IPropertyNotifySink>(iid, IID_IPropertyNotifySink, object))
            return S_OK;
        return E_NOINTERFACE;
    }
    void STDMETHODCALLTYPE OnDataChange(FORMATETC*, STGMEDIUM*) override {}
    void STDMETHODCALLTYPE OnViewChange(DWORD, LONG) override { ++viewChanges; }
    void STDMETHODCALLTYPE OnRename(IMoniker*) override {}
    void STDMETHODCALLTYPE OnSave() override {}
    void STDMETHODCALLTYPE OnClose() override { ++closes; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return DISP_E_UNKNOWNNAME;
    }
    // Events arrive here by dispatch ID. An event with another ID, argument count or argument type
    // is accepted with S_OK and not recorded, so a test sees such a mistake only as a missing
    // entry in errorEvents.
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        // Error (dispatch ID 1) with its number by reference.
        if (id == 1 && params->cArgs == 1 && params->rgvarg[0].vt == (VT_BYREF | VT_I2))
            errorEvents.push_back(*params->rgvarg[0].piVal);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnChanged(DISPID id) override {
        changed.push_back(id);
        return S_OK;
    }
    // S_OK permits the change that the control asks about; S_FALSE would forbid it.
    HRESULT STDMETHODCALLTYPE OnRequestEdit(DISPID) override { return S_OK; }
};

// What a window shows, read back from its device context.
Image windowShot(HWND window) {
    // A client rectangle starts at (0, 0), so right and bottom are its width and height. The copy
    // shows only what has been painted already, which is why the tests call UpdateWindow and
    // pumpMessages first.
    RECT client;
    GetClientRect(window, &client);
    MemoryCanvas canvas(client.right, client.bottom);
    const HDC source = GetDC(window);
    BitBlt(canvas.dc(), 0, 0, client.right, client.bottom, source, 0, 0, SRCCOPY);
    ReleaseDC(window, source);
    return canvas.image();
}

class Embedding : public ::testing::Test {
protected:
    // S_FALSE once the system's control host has initialised OLE itself.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr))); }
    // Each successful OleInitialize needs its own OleUninitialize, also when it returned S_FALSE.
    // The test body's locals are gone by now, so their references are released while OLE is still
    // running.
    void TearDown() override { OleUninitialize(); }
};

// --- Tests --------------------------------------------------------------------------------

TEST_F(Embedding, TheExtentStays570TwipsWhateverTheContainerAsks) {
    ComRef<IUnknown> control = newControl();
    ASSERT_TRUE(control);
    const auto ole = as<IOleObject>(control, IID_IOleObject);
    const auto view = as<IViewObject2>(control, IID_IViewObject2);
    const auto quick = as<IQuickActivate>(control, IID_IQuickActivate);
    ASSERT_TRUE(ole && view && quick);
    // The sink is reference counted and lives on the heap. The test keeps the first reference and
    // gives it back with Release at the end.
    auto* sinks = new Sinks();
    // With no advise flags the view sends no first notice on connecting, so the counter starts at
    // zero and a later notice would stand for a real change.
    ASSERT_EQ(view->SetAdvise(DVASPECT_CONTENT, 0, sinks), S_OK);

    struct Request {
        LONG cx, cy;
    };
    // The requests cover larger, tiny and exact sizes, one unit off in each direction, and zero
    // beside a huge height. SetExtent accepts them all, yet both extent queries must go on
    // reporting 1005 by 1005.
    for (const Request asked : {Request{5000, 2000}, Request{1, 1}, Request{kExtentHimetric, kExtentHimetric}, Request{1006, 1004},
                                Request{0, 100000}}) {
        SCOPED_TRACE(std::to_string(asked.cx) + " x " + std::to_string(asked.cy));
        SIZEL size{asked.cx, asked.cy};
        EXPECT_EQ(ole->SetExtent(DVASPECT_CONTENT, &size), S_OK);
        SIZEL reported{};
        ASSERT_EQ(ole->GetExtent(DVASPECT_CONTENT, &reported), S_OK);
        EXPECT_EQ(reported.cx, kExtentHimetric);
        EXPECT_EQ(reported.cy, kExtentHimetric);
        SIZEL viewed{};
        ASSERT_EQ(view->GetExtent(DVASPECT_CONTENT, -1, nullptr, &viewed), S_OK);
        EXPECT_EQ(viewed.cx, kExtentHimetric);
        EXPECT_EQ(viewed.cy, kExtentHimetric);
    }
    SIZEL other{3000, 3000};
    EXPECT_EQ(quick->SetContentExtent(&other), S_OK);
    SIZEL content{};
    ASSERT_EQ(quick->GetContentExtent(&content), S_OK);
    EXPECT_EQ(content.cx, kExtentHimetric);
    EXPECT_EQ(content.cy, kExtentHimetric);
    // The size never changed, so the view was never told it did.
    EXPECT_EQ(sinks->viewChanges, 0);
    SIZEL any{};
    EXPECT_EQ(ole->GetExtent(DVASPECT_ICON, &any), DV_E_DVASPECT);
    // Ends the view's connection before the test gives up its own reference to the sink.
    view->SetAdvise(DVASPECT_CONTENT, 0, nullptr);
    sinks->Release();
}

TEST_F(Embedding, DrawPaintsTheLinuxBuildsFaceScaledToTheRectangle) {
    const Image face = expectedFace();
    // These stop the test on a wrong size, because the pixel look-ups below go up to column and
    // row 37 without a range check.
    ASSERT_EQ(face.width, 38);
    ASSERT_EQ(face.height, 38);
    // The face as described: a light grey square with a raised edge, light
    // above and on the left, dark below and on the right; blue mark and name.
    EXPECT_EQ(face.at(2, 2), (Rgb{192, 192, 192}));
    EXPECT_GT(face.at(10, 0).r, 192);
    EXPECT_GT(face.at(0, 10).r, 192);
    EXPECT_LT(face.at(10, 37).r, 192);
    EXPECT_LT(face.at(37, 10).r, 192);
    int blue = 0;
    for (const Rgb& c : face.pixels) blue += isBlue(c);
    // The face has 38 * 38 = 1444 pixels. More than 150 of them must be blue, so a picture that
    // shows only the grey square fails here.
    EXPECT_GT(blue, 150);

    ComRef<IUnknown> control = newControl();
    const auto view = as<IViewObject2>(control, IID_IViewObject2);
    ASSERT_TRUE(view);
    struct Case {
        RECTL bounds;
        int scale;
    };
    // The second case is 43 - 5 = 38 wide and 45 - 7 = 38 high, so it tests the offset alone. The
    // third is 76 by 76, twice the face, away from the origin. All three leave a margin inside the
    // 90 by 90 canvas in which stray drawing would show.
    for (const Case& c : {Case{{0, 0, 38, 38}, 1}, Case{{5, 7, 43, 45}, 1}, Case{{3, 2, 79, 78}, 2}}) {
        SCOPED_TRACE("at " + std::to_string(c.bounds.left) + ", " + std::to_string(c.bounds.top) + " scaled " +
                     std::to_string(c.scale));
        MemoryCanvas canvas(90, 90);
        ASSERT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, canvas.dc(), &c.bounds, nullptr,
                             nullptr, 0),
                  S_OK);
        const Image shot = canvas.image();
        EXPECT_EQ(pixelsOffTheFace(shot, face, c.bounds.left, c.bounds.top, c.scale), 0);
        // Nothing outside the rectangle.
        int outside = 0;
        for (int y = 0; y < 90; ++y) {
            for (int x = 0; x < 90; ++x) {
                // Right and bottom do not belong to the rectangle: for {5, 7, 43, 45} the last
                // column inside is 42, and column 43 must still show the background.
                const bool inside = x >= c.bounds.left && x < c.bounds.right && y >= c.bounds.top && y < c.bounds.bottom;
                outside += !inside && !(shot.at(x, y) == MemoryCanvas::kBackground);
            }
        }
        EXPECT_EQ(outside, 0);
    }
    MemoryCanvas canvas(38, 38);
    const RECTL bounds{0, 0, 38, 38};
    EXPECT_EQ(view->Draw(DVASPECT_ICON, -1, nullptr, nullptr, nullptr, canvas.dc(), &bounds, nullptr, nullptr, 0),
              DV_E_DVASPECT);
    EXPECT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, canvas.dc(), nullptr, nullptr, nullptr, 0),
              E_INVALIDARG);
}

TEST_F(Embedding, AnAmbientUserModeChangeDecidesWhichPutsAreRefused) {
    ControlOnForm on;
    auto& [form, control, client, oleControl, site] = on;
    const auto ole = as<IOleObject>(control, IID_IOleObject);
    ASSERT_TRUE(ole && oleControl);
    site->userMode = false;
    ASSERT_EQ(ole->SetClientSite(site), S_OK);

    struct Case {
        bool runTime;
        DISPID announced;
        const wchar_t* property;
        SCODE refusal;  // 0: accepted
    };
    for (const Case& c : {
             Case{false, DISPID_AMBIENT_USERMODE, L"Artist", kSetNotSupportedAtRuntime},
             Case{false, DISPID_AMBIENT_USERMODE, L"Bitrate", kSetNotSupportedAtRuntime},
             Case{false, DISPID_AMBIENT_USERMODE, L"Filename", 0},
             Case{true, DISPID_AMBIENT_USERMODE, L"Artist", 0},
             Case{true, DISPID_AMBIENT_USERMODE, L"Bitrate", kSetNotPermitted},
             Case{false, DISPID_UNKNOWN, L"Artist", kSetNotSupportedAtRuntime},
             Case{true, DISPID_UNKNOWN, L"Artist", 0},
         }) {
        SCOPED_TRACE(std::string(c.runTime ? "run" : "design") + " mode, " +
                     std::string(c.property, c.property + wcslen(c.property)));
        site->userMode = c.runTime;
        EXPECT_EQ(oleControl->OnAmbientPropertyChange(c.announced), S_OK);
        const bool text = std::wstring(c.property) != L"Bitrate";
        const CallResult r = text ? client.putText(c.property, L"7") : client.putShort(c.property, 7);
        if (c.refusal) {
            EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
            EXPECT_EQ(r.scode, c.refusal);
        } else {
            EXPECT_EQ(r.hr, S_OK);
        }
    }
    CONTROLINFO info{};
    ASSERT_EQ(oleControl->GetControlInfo(&info), S_OK);
    EXPECT_EQ(info.cAccel, 0);
    ole->SetClientSite(nullptr);
    site->Release();
}

TEST_F(Embedding, VerbsActivateTheControlInAWindowOfTheContainersThatShowsTheFace) {
    Form form(L"STATIC", 80, 80);
    ComRef<IUnknown> control = newControl();
    const auto ole = as<IOleObject>(control, IID_IOleObject);
    const auto inPlace = as<IOleInPlaceObject>(control, IID_IOleInPlaceObject);
    ASSERT_TRUE(ole && inPlace);
    auto* site = new Site(form.window());
    auto* sinks = new Sinks();
    ASSERT_EQ(ole->SetClientSite(site), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(ole->Advise(sinks, &cookie), S_OK);

    HWND window = nullptr;
    // Before activation there is no window to hand out.
    EXPECT_EQ(inPlace->GetWindow(&window), E_FAIL);
    // In-place activation makes and shows the window without giving the control the user
    // interface, so only the first of the site's two counters moves.
    ASSERT_EQ(ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site, 0, form.window(), &site->position), S_OK);
    EXPECT_EQ(site->inPlaceActivations, 1);
    EXPECT_EQ(site->uiActivations, 0);
    ASSERT_EQ(inPlace->GetWindow(&window), S_OK);
    EXPECT_EQ(GetParent(window), form.window());
    EXPECT_TRUE(IsWindowVisible(window));
    RECT placed;
    GetWindowRect(window, &placed);
    // GetWindowRect answers in screen coordinates. The rectangle is mapped as two points into the
    // form's client area, where site->position is measured.
    MapWindowPoints(nullptr, form.window(), reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, site->position.left);
    EXPECT_EQ(placed.top, site->position.top);
    UpdateWindow(window);
    pumpMessages();
    EXPECT_EQ(pixelsOffTheFace(windowShot(window), expectedFace(), 0, 0, 1), 0);

    // The container moves and resizes it; the face fills the new place.
    const RECT moved{0, 0, 76, 76};
    // 76 is twice 38, so the comparison below uses scale 2. The clip rectangle equals the
    // position, so nothing is cut off.
    ASSERT_EQ(inPlace->SetObjectRects(&moved, &moved), S_OK);
    UpdateWindow(window);
    pumpMessages();
    EXPECT_EQ(pixelsOffTheFace(windowShot(window), expectedFace(), 0, 0, 2), 0);

    EXPECT_EQ(ole->DoVerb(OLEIVERB_UIACTIVATE, nullptr, site, 0, form.window(), &site->position), S_OK);
    EXPECT_EQ(site->inPlaceActivations, 1) << "already active in place";
    EXPECT_EQ(site->uiActivations, 1);
    // A click on the window activates it again once it was deactivated.
    ASSERT_EQ(inPlace->UIDeactivate(), S_OK);
    EXPECT_EQ(site->uiDeactivations, 1);
    // The message is sent, not posted, so the window has handled it before the counter is read.
    // The low word of the last argument is the hit-test code, the high word the mouse message.
    SendMessageW(window, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(form.window()), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    EXPECT_EQ(site->uiActivations, 2);
    const auto active = as<IOleInPlaceActiveObject>(control, IID_IOleInPlaceActiveObject);
    ASSERT_TRUE(active);
    MSG key{window, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
    // S_FALSE says that the control did not use the key, so the container goes on to handle Return
    // itself.
    EXPECT_EQ(active->TranslateAccelerator(&key), S_FALSE);
    // Hiding also ends the UI activation that the click began, hence the second deactivation. The
    // window still exists afterwards; InPlaceDeactivate below is what destroys it.
    EXPECT_EQ(ole->DoVerb(OLEIVERB_HIDE, nullptr, site, 0, form.window(), nullptr), S_OK);
    EXPECT_EQ(site->uiDeactivations, 2);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(ole->DoVerb(OLEIVERB_PROPERTIES, nullptr, site, 0, form.window(), nullptr), E_NOTIMPL);

    ASSERT_EQ(inPlace->InPlaceDeactivate(), S_OK);
    EXPECT_EQ(site->inPlaceDeactivations, 1);
    EXPECT_FALSE(IsWindow(window));

    // The verbs a container lists for the control.
    ComRef<IEnumOLEVERB> verbs;
    ASSERT_EQ(ole->EnumVerbs(verbs.put()), S_OK);
    std::vector<LONG> listed;
    OLEVERB verb{};
    while (verbs->Next(1, &verb, nullptr) == S_OK) listed.push_back(verb.lVerb);
    // The comparison includes the order. OLEIVERB_HIDE is carried out above but is not among the
    // listed verbs.
    EXPECT_EQ(listed, (std::vector<LONG>{OLEIVERB_PRIMARY, OLEIVERB_SHOW, OLEIVERB_INPLACEACTIVATE,
                                         OLEIVERB_UIACTIVATE}));

    // The advise sink hears of the close, and is gone after Unadvise.
    ComRef<IEnumSTATDATA> advises;
    ASSERT_EQ(ole->EnumAdvise(advises.put()), S_OK);
    STATDATA data{};
    ASSERT_EQ(advises->Next(1, &data, nullptr), S_OK);
    EXPECT_EQ(data.dwConnection, cookie);
    // The enumerator hands out the sink with a reference of its own, which the caller must
    // release.
    data.pAdvSink->Release();
    EXPECT_EQ(ole->Close(OLECLOSE_NOSAVE), S_OK);
    EXPECT_EQ(sinks->closes, 1);
    ASSERT_EQ(ole->Unadvise(cookie), S_OK);
    // Closing a second time must leave the count at 1, since the sink is no longer connected.
    ole->Close(OLECLOSE_NOSAVE);
    EXPECT_EQ(sinks->closes, 1);

    DWORD status = 0;
    ASSERT_EQ(ole->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
    EXPECT_TRUE(status & OLEMISC_SETCLIENTSITEFIRST);
    EXPECT_TRUE(status & OLEMISC_ACTIVATEWHENVISIBLE);
    ole->SetClientSite(nullptr);
    site->Release();
    sinks->Release();
}

// The system's control host of atl.dll, its window class registered once
// for the program (a second AtlAxWinInit finds the class there and fails).
struct ControlHost {
    using InitFn = BOOL(WINAPI*)();
    using AttachFn = HRESULT(WINAPI*)(IUnknown*, HWND, IUnknown**);
    using GetControlFn = HRESULT(WINAPI*)(HWND, IUnknown**);
    // Members are initialised in the order of their declaration, so atl must stay above the two
    // function pointers that are looked up in it. Without the library both stay null and ready
    // stays false.
    HMODULE atl = LoadLibraryW(L"atl.dll");
    AttachFn attach = atl ? reinterpret_cast<AttachFn>(reinterpret_cast<void*>(GetProcAddress(atl, "AtlAxAttachControl")))
                          : nullptr;
    GetControlFn getControl =
        atl ? reinterpret_cast<GetControlFn>(reinterpret_cast<void*>(GetProcAddress(atl, "AtlAxGetControl"))) : nullptr;
    bool ready = false;
    ControlHost() {
        const auto init = atl ? reinterpret_cast<InitFn>(reinterpret_cast<void*>(GetProcAddress(atl, "AtlAxWinInit")))
                              : nullptr;
        // The window class is registered only if the initialiser was found. If any of the steps
        // fails, ready is false and the tests that need the host stop at their first check of it.
        ready = init && init() && attach && getControl;
    }
};

const ControlHost& controlHost() {
    // Built on the first call and shared by both host tests, so AtlAxWinInit runs once however
    // many tests ask.
    static const ControlHost host;
    return host;
}

TEST_F(Embedding, TheSystemsControlHostWindowShowsTheFaceAndKeepsTheSize) {
    ASSERT_TRUE(controlHost().ready);

    // A host as large as the face: the control's window fills it.
    Form host(L"AtlAxWin", 38, 38);
    ASSERT_TRUE(host.window());
    ComRef<IUnknown> control = newControl();
    ComRef<IUnknown> hostSite;
    // The host window puts the control in its own site and activates it in place, so GetWindow
    // below succeeds without a DoVerb from the test.
    ASSERT_EQ(controlHost().attach(control.get(), host.window(), hostSite.put()), S_OK);
    const auto inPlace = as<IOleInPlaceObject>(control, IID_IOleInPlaceObject);
    HWND window = nullptr;
    ASSERT_EQ(inPlace->GetWindow(&window), S_OK);
    EXPECT_EQ(GetParent(window), host.window());
    EXPECT_TRUE(IsWindowVisible(window));
    UpdateWindow(window);
    pumpMessages();
    EXPECT_EQ(pixelsOffTheFace(windowShot(window), expectedFace(), 0, 0, 1), 0);

    // The host asks for its own new size; the control's stays.
    SetWindowPos(host.window(), nullptr, 0, 0, 200, 120, SWP_NOZORDER | SWP_NOMOVE);
    pumpMessages();
    const auto ole = as<IOleObject>(control, IID_IOleObject);
    SIZEL size{};
    ASSERT_EQ(ole->GetExtent(DVASPECT_CONTENT, &size), S_OK);
    EXPECT_EQ(size.cx, kExtentHimetric);
    EXPECT_EQ(size.cy, kExtentHimetric);
    // Run time, with no ambient answering: a read-only put is refused with 393.
    Client client(as<IDispatch>(control, IID_IDispatch));
    EXPECT_EQ(client.putShort(L"Layer", 1).scode, kSetNotPermitted);

    host.close();  // the host closes the control and lets go of it
    EXPECT_FALSE(IsWindow(window));
}

DWORD regsvr32(const std::wstring& switches) {
    // /s keeps regsvr32 from showing message boxes, which would halt an unattended run. The quotes
    // keep a path with spaces together as one argument.
    return runProgram(L"regsvr32.exe /s " + switches + L" \"" + componentPath() + L"\"");
}

TEST_F(Embedding, TheSystemsControlHostCreatesTheRegisteredControlByName) {
    // Registered for this test in the display's own Wine prefix, and removed after it.
    ASSERT_EQ(regsvr32(L""), 0u);
    struct Unregister {
        // Runs on every way out of the test, also when an ASSERT returns early. It is declared
        // before the control's references, so it is destroyed after them and unregisters last.
        ~Unregister() { regsvr32(L"/u"); }
    } unregister;
    ASSERT_TRUE(controlHost().ready);

    // AtlAxWin takes the window's text as the name of the control to create. The window class must
    // be registered by then, which the check of ready ensures.
    const HWND host = CreateWindowExW(0, L"AtlAxWin", L"KoratelTavrix3.Tavrix", WS_POPUP | WS_VISIBLE, 0, 0, 38, 38,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(host);
    ComRef<IUnknown> control;
    ASSERT_EQ(controlHost().getControl(host, control.put()), S_OK);
    ASSERT_TRUE(control);
    ComRef<IProvideClassInfo2> classInfo = as<IProvideClassInfo2>(control, IID_IProvideClassInfo2);
    ASSERT_TRUE(classInfo) << "the host holds the Tavrix control";
    const auto inPlace = as<IOleInPlaceObject>(control, IID_IOleInPlaceObject);
    HWND window = nullptr;
    ASSERT_EQ(inPlace->GetWindow(&window), S_OK);
    UpdateWindow(window);
    pumpMessages();
    EXPECT_EQ(pixelsOffTheFace(windowShot(window), expectedFace(), 0, 0, 1), 0);
    Client client(as<IDispatch>(control, IID_IDispatch));
    EXPECT_EQ(client.putText(L"Artist", L"Someone").hr, S_OK);
    EXPECT_EQ(client.getText(L"Artist"), L"Someone");
    control = {};
    DestroyWindow(host);
    // The control's window has to go with the host window, although classInfo and inPlace still
    // hold references to the control.
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(Embedding, QuickActivationWiresTheContainersSinks) {
    ScratchFolder dir;
    ControlOnForm on;
    auto& [form, control, client, oleControl, site] = on;
    const auto quick = as<IQuickActivate>(control, IID_IQuickActivate);
    ASSERT_TRUE(quick && oleControl);
    site->ambients = false;  // the user mode comes with the call alone
    auto* sinks = new Sinks();

    QACONTAINER container{};
    container.cbSize = sizeof(container);
    container.pClientSite = site;
    container.pAdviseSink = nullptr;
    container.pPropertyNotifySink = sinks;
    container.pUnkEventSink = static_cast<IDispatch*>(sinks);
    container.dwAmbientFlags = 0;  // design time
    QACONTROL answer{};
    answer.cbSize = sizeof(answer);
    ASSERT_EQ(quick->QuickActivate(&container, &answer), S_OK);
    EXPECT_NE(answer.dwEventCookie, 0u);
    EXPECT_NE(answer.dwPropNotifyCookie, 0u);
    EXPECT_TRUE(answer.dwMiscStatus & OLEMISC_SETCLIENTSITEFIRST);
    ComRef<IOleClientSite> given;
    as<IOleObject>(control, IID_IOleObject)->GetClientSite(given.put());
    EXPECT_EQ(given.get(), static_cast<IOleClientSite*>(site));

    // Design time, from the flags: only Filename and Trim may be set.
    EXPECT_EQ(client.putText(L"Artist", L"x").scode, kSetNotSupportedAtRuntime);
    ASSERT_EQ(client.putText(L"Filename", writeFile(dir, L"v24.mp3", v24File())).hr, S_OK);
    EXPECT_EQ(sinks->changed.size(), 1u);

    // An ID3v2.4 tag raises Error 100 during Read: it reaches the
    // container's sink, but not while the container freezes events.
    ASSERT_EQ(client.call(L"Read").hr, S_OK);
    EXPECT_EQ(sinks->errorEvents, (std::vector<short>{100}));
    ASSERT_EQ(oleControl->FreezeEvents(TRUE), S_OK);
    client.call(L"Read");
    EXPECT_EQ(sinks->errorEvents.size(), 1u);
    ASSERT_EQ(oleControl->FreezeEvents(FALSE), S_OK);
    client.call(L"Read");
    EXPECT_EQ(sinks->errorEvents, (std::vector<short>{100, 100}));

    // A second activation of another control, at run time.
    ComRef<IUnknown> second = newControl();
    Client secondClient(as<IDispatch>(second, IID_IDispatch));
    container.dwAmbientFlags = QACONTAINER_USERMODE;
    container.pUnkEventSink = nullptr;
    container.pPropertyNotifySink = nullptr;
    QACONTROL secondAnswer{};
    secondAnswer.cbSize = sizeof(secondAnswer);
    ASSERT_EQ(as<IQuickActivate>(second, IID_IQuickActivate)->QuickActivate(&container, &secondAnswer), S_OK);
    EXPECT_EQ(secondAnswer.dwEventCookie, 0u);
    EXPECT_EQ(secondClient.putText(L"Artist", L"x").hr, S_OK);
    EXPECT_EQ(secondClient.putShort(L"Layer", 1).scode, kSetNotPermitted);

    as<IOleObject>(control, IID_IOleObject)->SetClientSite(nullptr);
    as<IOleObject>(second, IID_IOleObject)->SetClientSite(nullptr);
    // The connections go with the object.
    control = {};
    site->Release();
    sinks->Release();
}

// A container's about-box command: the standard dispatch ID opens the modal
// box, and the call returns once the box is closed.
HWND aboutBoxSeen = nullptr;

void CALLBACK closeAboutBox(HWND, UINT, UINT_PTR timer, DWORD) {
    // The test is blocked inside Invoke while the modal box is open; the box's message loop is
    // what dispatches this timer. The title must match exactly, since an unrecognised box would
    // never be closed and the call would not return.
    aboutBoxSeen = FindWindowW(nullptr, L"About Tavrix 3.0 beta 2");
    if (!aboutBoxSeen) return;  // not shown yet: the timer comes again
    KillTimer(nullptr, timer);
    // Posted, so this callback returns before the box begins to close.
    PostMessageW(aboutBoxSeen, WM_CLOSE, 0, 0);
}

TEST_F(Embedding, TheAboutBoxCommandOpensTheModalBoxThroughItsDispatchId) {
    ComRef<IUnknown> control = newControl();
    ComRef<IDispatch> dispatch = as<IDispatch>(control, IID_IDispatch);
    aboutBoxSeen = nullptr;
    // Without a window the given ID is ignored, and the returned value is the one to pass to
    // KillTimer. It must be started before Invoke, which returns only after the box has closed.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, closeAboutBox);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(dispatch->Invoke(DISPID_ABOUTBOX, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              S_OK);
    // Covers the case in which Invoke returned without showing a box, so the callback never
    // stopped the timer.
    KillTimer(nullptr, timer);
    ASSERT_NE(aboutBoxSeen, nullptr) << "the box was shown";
    EXPECT_FALSE(IsWindow(aboutBoxSeen)) << "the call returns once the box is closed";
}

TEST_F(Embedding, StorageRoundTripsTheSavedRowsInTheContentsStream) {
    ComRef<IStorage> storage;
    // A null name makes a temporary file, and STGM_DELETEONRELEASE removes it with the last
    // reference, so the test leaves nothing behind.
    ASSERT_EQ(StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE,
                               0, storage.put()),
              S_OK);
    ComRef<IUnknown> saved = newControl();
    const auto persist = as<IPersistStorage>(saved, IID_IPersistStorage);
    ASSERT_TRUE(persist);
    ASSERT_EQ(persist->InitNew(storage.get()), S_OK);
    // A control takes its storage once; a second InitNew must be refused and not reset it.
    EXPECT_EQ(persist->InitNew(storage.get()), CO_E_ALREADYINITIALIZED);
    Client savedClient(as<IDispatch>(saved, IID_IDispatch));
    ASSERT_EQ(savedClient.putText(L"Filename", L"C:\\music\\song.mp3").hr, S_OK);
    ASSERT_EQ(savedClient.putShort(L"Trim", 0).hr, S_OK);
    ASSERT_EQ(savedClient.putText(L"Artist", L"Someone").hr, S_OK);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    ASSERT_EQ(persist->Save(storage.get(), TRUE), S_OK);
    ASSERT_EQ(persist->SaveCompleted(nullptr), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    // Makes the control let go of the storage and its streams. The test opens Contents for
    // exclusive use below, which fails while another holder has the stream open.
    ASSERT_EQ(persist->HandsOffStorage(), S_OK);

    CLSID written{};
    ASSERT_EQ(ReadClassStg(storage.get(), &written), S_OK);
    EXPECT_TRUE(IsEqualCLSID(written, ids().clsid));
    // The stream holds the stream form's bytes, as IPersistStreamInit writes them.
    ComRef<IStream> contents;
    ASSERT_EQ(storage->OpenStream(L"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, contents.put()), S_OK);
    STATSTG stat{};
    contents->Stat(&stat, STATFLAG_NONAME);
    ULARGE_INTEGER streamSize{};
    as<IPersistStreamInit>(saved, IID_IPersistStreamInit)->GetSizeMax(&streamSize);
    // Only the lengths are compared here; the values themselves are checked through the control
    // loaded below.
    EXPECT_EQ(stat.cbSize.QuadPart, streamSize.QuadPart);
    // The stream was opened exclusively, so it must be released before Load can open it again.
    contents = {};

    // A fresh control is loaded without InitNew, since the two are alternative ways to initialise
    // it. The values read back can then come only from the storage.
    ComRef<IUnknown> loaded = newControl();
    ASSERT_EQ(as<IPersistStorage>(loaded, IID_IPersistStorage)->Load(storage.get()), S_OK);
    Client loadedClient(as<IDispatch>(loaded, IID_IDispatch));
    EXPECT_EQ(loadedClient.getText(L"Filename"), L"C:\\music\\song.mp3");
    EXPECT_EQ(loadedClient.getLong(L"Trim"), 0);
    EXPECT_EQ(loadedClient.getText(L"Artist"), L"Someone");

    // A storage without the stream is no saved control.
    ComRef<IStorage> empty;
    ASSERT_EQ(StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE,
                               0, empty.put()),
              S_OK);
    // The error for the absent stream must reach the caller, so the container can tell this from a
    // control loaded with default values.
    EXPECT_EQ(as<IPersistStorage>(newControl(), IID_IPersistStorage)->Load(empty.get()), STG_E_FILENOTFOUND);
}

}  // namespace
}  // namespace tavrix::test
