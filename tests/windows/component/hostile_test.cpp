// The component as a guest in a host's process, given what strangers made:
// saved forms inside documents (a stream, a storage's "Contents", a
// container's property bag) and files from anywhere. Nothing may crash the
// host, overrun its heap or make its memory follow a size that a header
// declares; every refusal is a failure HRESULT with an error object, or a
// numbered error, and a refused form leaves the control as it was.
#include <gtest/gtest.h>

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>
#include <psapi.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "com_test_support.h"
#include "fixtures/hostile_files.h"
#include "fixtures/picture_builder.h"
#include "heap_check.h"
#include "platform_test_support.h"
#include "scratch_folder.h"
#include "window_watch.h"
#include "windows/component/component_identity.h"

namespace tavrix::test {
namespace {

using fixtures::Bytes;

// The low word of each is the error number a script host shows: 0x0006 is 6, 0x000D is 13, 0x0141
// is 321 and 0x01E1 is 481. The last test takes its scodes apart by the same rule.
constexpr SCODE kOverflow = static_cast<SCODE>(0x800A0006);
constexpr SCODE kTypeMismatch = static_cast<SCODE>(0x800A000D);
constexpr SCODE kInvalidFileFormat = static_cast<SCODE>(0x800A0141);
constexpr SCODE kInvalidPicture = static_cast<SCODE>(0x800A01E1);

// What the host's process may take at most while it reads every hostile
// file: a header's claims, obeyed, would take gigabytes.
constexpr std::size_t kMemoryBound = 256u << 20;

// This is a high-water mark for the whole life of the process and never falls. A test either
// compares it with a reading taken just before, or holds it to a fixed bound that earlier work
// counts against too.
std::size_t peakWorkingSet() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters.PeakWorkingSetSize;
}

// The description of the thread's error object, which a failed call set.
std::wstring errorDescription() {
    // GetErrorInfo takes the object off the thread, so a second call finds none. Ask once, right
    // after the call that failed.
    ComRef<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK || !info) return L"<no error object>";
    BSTR text = nullptr;
    info->GetDescription(&text);
    std::wstring description(text ? text : L"", text ? SysStringLen(text) : 0);
    SysFreeString(text);
    return description;
}

// A stream form's header, declaring body bytes, over the body given.
Bytes form(std::uint32_t declaredBody, const Bytes& body, std::uint16_t count = 1) {
    // The header is 12 bytes: four letters, 1 and 0, the count of values in two bytes and the
    // body's size in four, both low byte first. A count of 60000 (0xEA60) becomes 60 EA, and a
    // size of 300 becomes 2C 01 00 00. The declared size is written as given and never checked
    // against the body, which is what lets a case lie.
    Bytes b{'T', 'V', 'X', '3', 1, 0, static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8)};
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(declaredBody >> (8 * i)));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}
// Declares the true size and one value, so that a case built with it can be wrong only inside the
// body.
Bytes form(const Bytes& body) { return form(static_cast<std::uint32_t>(body.size()), body); }

// The body of one value: key, type, value.
Bytes value(const std::string& key, std::uint8_t type, const Bytes& data) {
    // The key's length is counted in 16-bit units with a high byte of 0, so a key may have at most
    // 255 characters. "Artist" gives 6, 0, then 'A', 0 and so on, which puts the type in the
    // fifteenth byte.
    Bytes b{static_cast<std::uint8_t>(key.size()), 0};
    for (char c : key) b.insert(b.end(), {static_cast<std::uint8_t>(c), 0});
    b.push_back(type);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}
Bytes le32(std::uint32_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                      static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)}; }

// A container's stream that cannot tell its size and hands out a few bytes a
// read, or fails after its first bytes.
class SlowStream final : public TestStream {
public:
    SlowStream(Bytes bytes, ULONG mostPerRead, bool failAfterHeader = false)
        : bytes_(std::move(bytes)), mostPerRead_(mostPerRead), fail_(failAfterHeader) {}
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override {
        if (fail_ && position_ >= 12) return STG_E_READFAULT;
        const ULONG n = std::min<ULONG>({size, mostPerRead_, static_cast<ULONG>(bytes_.size() - position_)});
        std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        if (read) *read = n;
        return n < size ? S_FALSE : S_OK;
    }

private:
    Bytes bytes_;
    std::size_t position_ = 0;
    ULONG mostPerRead_;
    // When set, a read past the header reports a device error instead of an end of data, so the
    // two can be told apart.
    bool fail_;
};

// A storage in memory whose "Contents" holds bytes.
ComRef<IStorage> storageHolding(const Bytes& contents) {
    const ComRef<IStorage> storage = memoryStorage();
    ComRef<IStream> stream;
    storage->CreateStream(L"Contents", STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, stream.put());
    stream->Write(contents.data(), static_cast<ULONG>(contents.size()), nullptr);
    return storage;
}

class Hostile : public ::testing::Test {
protected:
    // The artist is set before the state is taken, so that a refused load which merely reset the
    // control to its defaults would also show as a difference. If the assertion fails, the test's
    // body is not run.
    void SetUp() override {
        CoInitialize(nullptr);
        control = newControl();
        ASSERT_TRUE(control) << "no control from the component file";
        Client(control).putText(L"Artist", L"before");
        before = savedState(control.get());
    }
    void TearDown() override {
        // The control has to be released while COM is still initialised on this thread, so this
        // must come before CoUninitialize.
        control = {};
        CoUninitialize();
    }
    // Loads through the stream, the storage or a slow stream; every one of
    // them has to leave the control as it was when it refuses.
    HRESULT loadStream(IStream* stream) {
        return control.query<IPersistStreamInit>(IID_IPersistStreamInit)->Load(stream);
    }
    // The storage lives only for the call, so a control that wants something from it later must
    // hold a reference of its own.
    HRESULT loadStorage(const Bytes& contents) {
        const ComRef<IStorage> storage = storageHolding(contents);
        return control.query<IPersistStorage>(IID_IPersistStorage)->Load(storage.get());
    }
    ComRef<IDispatch> control;
    // The control's state at the end of SetUp, which the refusal tests compare against after each
    // load.
    Bytes before;
};

TEST_F(Hostile, AFormDeclaringMoreThanItHoldsIsRefusedWithoutReservingIt) {
    // Nearly 4 GB: added to the header's 12 bytes in 32 bits, this size was
    // 11 bytes. 200 MB: within what a form may hold, but not there.
    for (const std::uint32_t declared : {0xFFFFFFF4u, 200u << 20}) {
        const Bytes claim = form(declared, Bytes(300, 'x'));
        // The reading is taken anew for each claim and covers its three loads together. The 32 MB
        // allowed below leaves room for ordinary growth and is far less than the smaller claim of
        // 200 MB.
        const std::size_t peak = peakWorkingSet();
        for (int way = 0; way < 3; ++way) {
            SCOPED_TRACE(std::to_string(declared) + " bytes, way " + std::to_string(way));
            // Made on every pass though only the third loads from it, so that the one Release
            // below fits all three. The test holds its reference across the load.
            auto* slow = new SlowStream(claim, 64);
            const HRESULT hr =
                way == 0 ? loadStream(memoryStream(claim).get()) : way == 1 ? loadStorage(claim) : loadStream(slow);
            slow->Release();
            EXPECT_EQ(hr, kInvalidFileFormat);
            // Read before savedState calls the control again, since a later call could replace or
            // clear the thread's error object.
            EXPECT_EQ(errorDescription(), L"Invalid file format");
            EXPECT_EQ(savedState(control.get()), before);
        }
        EXPECT_LT(peakWorkingSet(), peak + (32u << 20)) << "memory followed the declared size";
    }
}

TEST_F(Hostile, SizesInsideAFormAreHeldToItsBytes) {
    // Each form except the 60000 values and the cut header declares its true body size, so the
    // check on the outer size passes and the sizes within have to be checked by themselves.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        // 2^31 units make 2^32 bytes, 0 in 32 bits.
        {"a text of 2^31 units in 40 bytes", form(value("Artist", 5, [] { Bytes b = le32(0x80000000u); b.resize(44, 'a'); return b; }()))},
        {"a text of 2^32 - 1 units", form(value("Artist", 5, le32(0xFFFFFFFFu)))},
        {"a picture of 32768 x 32768 without pixels", form(value("Picture", 7, [] {
             Bytes b{1, 0};
             for (std::uint32_t v : {32768u, 32768u}) { const Bytes f = le32(v); b.insert(b.end(), f.begin(), f.end()); }
             return b; }()))},
        {"a picture of 65536 x 65536, 2^32 pixels", form(value("Picture", 7, [] {
             Bytes b{1, 0};
             for (std::uint32_t v : {65536u, 65536u}) { const Bytes f = le32(v); b.insert(b.end(), f.begin(), f.end()); }
             b.resize(b.size() + 64, 1);
             return b; }()))},
        {"a key of 65535 units", form(Bytes{0xFF, 0xFF, 'K', 0, 1, 3, 0})},
        {"60000 values in 10 bytes", form(10, Bytes(10, 0), 60000)},
        {"a header cut short", Bytes{'T', 'V', 'X', '3', 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(loadStream(memoryStream(c.bytes).get()), kInvalidFileFormat);
        EXPECT_EQ(loadStorage(c.bytes), kInvalidFileFormat);
        EXPECT_EQ(savedState(control.get()), before);
    }
}

TEST_F(Hostile, ValuesThatDoNotConvertLeaveTheControlAsItWas) {
    // Filename converts; Bitrate, a text, does not: neither is applied.
    const Bytes body = [] {
        // The good value stands first, so a loader that applied values as it read them would
        // already have changed the control when it met the bad one.
        Bytes b = value("Filename", 5, Bytes{1, 0, 0, 0, 'x', 0});
        const Bytes bad = value("Bitrate", 5, Bytes{4, 0, 0, 0, 'f', 0, 'a', 0, 's', 0, 't', 0});
        b.insert(b.end(), bad.begin(), bad.end());
        return b;
    }();
    // The count is given as 2, because the shorter form() would declare one value and the bad one
    // might never be reached.
    EXPECT_EQ(loadStream(memoryStream(form(static_cast<std::uint32_t>(body.size()), body, 2)).get()), kTypeMismatch);
    EXPECT_EQ(savedState(control.get()), before);
}

TEST_F(Hostile, SavedFormsLoadFromSlowStreamsAndStreamsThatFailGiveTheirOwnError) {
    Client(control).putText(L"Song", L"saved");
    const Bytes saved = savedState(control.get());
    const ComRef<IDispatch> other = newControl();
    // At three bytes a read, the header, lengths and texts all arrive in pieces, which tests that
    // the loader gathers each of them whole.
    auto* slow = new SlowStream(saved, 3);
    EXPECT_EQ(other.query<IPersistStreamInit>(IID_IPersistStreamInit)->Load(slow), S_OK);
    slow->Release();
    EXPECT_EQ(Client(other).getText(L"Song"), L"saved");
    EXPECT_EQ(Client(other).getText(L"Artist"), L"before");

    // The control is moved away from the saved form first. Otherwise loading part of that form
    // would leave the same state and go unnoticed.
    Client(control).putText(L"Song", L"kept");
    const Bytes kept = savedState(control.get());
    auto* failing = new SlowStream(saved, 1000, true);
    // The stream's own code must come through, not the invalid-format error that a form ending too
    // early would give.
    EXPECT_EQ(loadStream(failing), STG_E_READFAULT);
    failing->Release();
    EXPECT_EQ(savedState(control.get()), kept);
}

// A container's bag that hands back the VARIANTs it is given, by key; a key
// it lacks it does not have.
class HandBackBag final : public TestObject<IPropertyBag> {
public:
    // The bag owns these values and clears them when it is destroyed. Read searches from the
    // front, so of two entries with one key the first answers.
    std::vector<std::pair<std::wstring, VARIANT>> values;
    ~HandBackBag() override {
        for (auto& [key, v] : values) VariantClear(&v);
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        *object = nullptr;
        if (answer<IPropertyBag>(iid, IID_IUnknown, object) || answer<IPropertyBag>(iid, IID_IPropertyBag, object))
            return S_OK;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE Read(LPCOLESTR key, VARIANT* out, IErrorLog*) override {
        for (auto& [k, v] : values)
            if (k == key) {
                // By-reference values are handed over as they are: a copy
                // would resolve them.
                if (v.vt & VT_BYREF) {
                    *out = v;
                    return S_OK;
                }
                // VariantCopy duplicates a text and adds a reference to an object, so the caller
                // can clear its copy without touching the bag's. It also clears what out held, so
                // the caller must have initialised it.
                return VariantCopy(out, &v);
            }
        return E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE Write(LPCOLESTR, VARIANT*) override { return S_OK; }
};

// It answers to IUnknown alone, so asking it for a picture interface fails with E_NOINTERFACE.
class NotAPicture final : public TestObject<IUnknown> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        *object = nullptr;
        return answer<IUnknown>(iid, IID_IUnknown, object) ? S_OK : E_NOINTERFACE;
    }
};

// TRUE hands the bitmap or metafile to the picture, which destroys it with itself. The variant
// holds the picture's reference, so clearing the variant frees everything.
VARIANT pictureVariant(PICTDESC description) {
    description.cbSizeofstruct = sizeof description;
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    OleCreatePictureIndirect(&description, IID_IDispatch, TRUE, reinterpret_cast<void**>(&v.pdispVal));
    return v;
}

TEST_F(Hostile, ABagsValuesOfEveryWrongKindAreRefusedAndChangeNothing) {
    // Static because the rows return copies that still point here. Following the copy leads to
    // this variant, which leads back to itself, so a loader that keeps following references would
    // never finish.
    static VARIANT selfReference;  // a by-reference variant that names itself
    selfReference.vt = VT_BYREF | VT_VARIANT;
    selfReference.pvarVal = &selfReference;
    static VARIANT nullReference;
    nullReference.vt = VT_BYREF | VT_I2;
    nullReference.piVal = nullptr;
    const auto array = [] {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_ARRAY | VT_I4;
        v.parray = SafeArrayCreateVector(VT_I4, 0, 4);
        return v;
    };
    const auto ofType = [](VARTYPE type) {
        VARIANT v;
        VariantInit(&v);
        v.vt = type;
        return v;
    };
    const auto unknown = [] {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_UNKNOWN;
        // The new object's reference passes to the variant and is released when the bag clears it.
        v.punkVal = new NotAPicture();
        return v;
    };
    const auto wideBitmap = [] {
        PICTDESC d{};
        d.picType = PICTYPE_BITMAP;
        // One row at one bit a pixel is only about 2500 bytes, so it is the width that calls for
        // refusal and not the memory.
        d.bmp.hbitmap = CreateBitmap(20000, 1, 1, 1, nullptr);
        return pictureVariant(d);
    };
    const auto tenMetres = [] {
        PICTDESC d{};
        d.picType = PICTYPE_METAFILE;
        d.wmf.hmeta = CloseMetaFile(CreateMetaFileW(nullptr));
        // 1000000 hundredths of a millimetre are 10000 mm, which is ten metres each way. The
        // metafile itself has no drawing in it.
        d.wmf.xExt = d.wmf.yExt = 1000000;  // hundredths of a millimetre
        return pictureVariant(d);
    };
    const struct {
        const char* what;
        const wchar_t* key;
        // A function and not a ready value, so that each bag gets a fresh variant which it can own
        // and clear.
        std::function<VARIANT()> make;
        HRESULT expected;
    } cases[] = {
        {"an array", L"Bitrate", array, kTypeMismatch},
        {"an error value", L"Bitrate", [&] { return ofType(VT_ERROR); }, kTypeMismatch},
        {"null", L"Artist", [&] { return ofType(VT_NULL); }, kTypeMismatch},
        {"a reference to itself", L"Bitrate", [] { return selfReference; }, kTypeMismatch},
        {"a reference to nothing", L"Bitrate", [] { return nullReference; }, kTypeMismatch},
        {"a number out of range", L"Bitrate", [] { VARIANT v; VariantInit(&v); v.vt = VT_I4; v.lVal = 70000; return v; }, kOverflow},
        {"an object that is no picture", L"Picture", unknown, kTypeMismatch},
        {"a bitmap 20000 pixels wide", L"Picture", wideBitmap, kInvalidPicture},
        {"a metafile of ten metres", L"Picture", tenMetres, kInvalidPicture},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* bag = new HandBackBag();
        VARIANT filename;
        // A valid value travels with each bad one, so that comparing the states shows whether a
        // refusal was for the whole bag or for the one key.
        Var::text(filename, L"applied before the failing row?");
        bag->values.emplace_back(L"Filename", filename);
        bag->values.emplace_back(c.key, c.make());
        EXPECT_EQ(control.query<IPersistPropertyBag>(IID_IPersistPropertyBag)->Load(bag, nullptr), c.expected);
        for (auto& [key, v] : bag->values)
            if (v.vt & VT_BYREF) v.vt = VT_EMPTY;  // not the bag's to clear
        bag->Release();
        EXPECT_EQ(savedState(control.get()), before);
    }

    // A text of any length is a text.
    auto* bag = new HandBackBag();
    VARIANT artist;
    Var::text(artist, std::wstring(8u << 20, L'a'));
    bag->values.emplace_back(L"Artist", artist);
    EXPECT_EQ(control.query<IPersistPropertyBag>(IID_IPersistPropertyBag)->Load(bag, nullptr), S_OK);
    bag->Release();
    EXPECT_EQ(Client(control).getText(L"Artist").size(), 8u << 20);
    // 8 x 2^20 units take 16 x 2^20 bytes at two bytes a unit, and the header and key come on top,
    // hence strictly greater.
    EXPECT_GT(savedState(control.get()).size(), 16u << 20);
}

TEST_F(Hostile, ABagOfRandomValuesNeverEndsTheHost) {
    // Values of every type a VARIANT may claim, drawn at random for each key,
    // the same on every run.
    std::mt19937 random(17);
    const VARTYPE types[] = {VT_EMPTY, VT_NULL, VT_I2,  VT_I4,  VT_R4,  VT_R8,   VT_CY,   VT_DATE,
                             VT_BSTR, VT_ERROR, VT_BOOL, VT_I1, VT_UI1, VT_UI2, VT_UI4, VT_I8,
                             VT_UI8, VT_INT, VT_UINT, VT_DISPATCH, VT_UNKNOWN, VT_DECIMAL};
    const std::set<HRESULT> refusals{kTypeMismatch, kOverflow, kInvalidPicture};
    for (int round = 0; round < 3000; ++round) {
        // Taken anew each round, because a bag that was accepted changes the control and the next
        // round starts from there.
        const Bytes state = savedState(control.get());
        auto* bag = new HandBackBag();
        // Picture is listed twice, so a bag may hold two of them; the second is handed out only
        // when the first was skipped.
        for (const wchar_t* key : {L"Filename", L"MPEGVersion", L"Frequency", L"Copyright", L"Artist", L"Track",
                                   L"Trim", L"Picture", L"Picture", L"PictureDescription", L"PictureID"}) {
            // About a quarter of the keys are left out, so the control also meets a Read that
            // fails for a missing one.
            if (random() % 4 == 0) continue;
            VARIANT v;
            VariantInit(&v);
            v.vt = types[random() % std::size(types)];
            // Random bits fill the value for the plain number types. The lines below replace them
            // for texts and objects, so no random pointer is ever followed or freed.
            v.llVal = static_cast<LONGLONG>(random()) << (random() % 40);
            if (v.vt == VT_BSTR) v.bstrVal = SysAllocStringLen(nullptr, random() % 5000);
            if (v.vt == VT_DISPATCH) v.pdispVal = nullptr;
            if (v.vt == VT_UNKNOWN) v.punkVal = random() % 2 ? new NotAPicture() : nullptr;
            // A DECIMAL covers the whole variant, its type field included, so clearing it wipes
            // the type, which has to be set again.
            if (v.vt == VT_DECIMAL) std::memset(&v.decVal, 0, sizeof v.decVal), v.vt = VT_DECIMAL;
            bag->values.emplace_back(key, v);
        }
        const HRESULT hr = control.query<IPersistPropertyBag>(IID_IPersistPropertyBag)->Load(bag, nullptr);
        bag->Release();
        // Stops at the first bad round; as the seed is fixed, the round printed here can be
        // reached again.
        ASSERT_TRUE(hr == S_OK || refusals.count(hr)) << std::hex << hr << " in round " << std::dec << round;
        if (hr != S_OK) {
            ASSERT_EQ(savedState(control.get()), state) << "round " << round;
        }
    }
}

TEST_F(Hostile, EveryHostileFileEndsInAResultOrANumberedErrorInBoundedMemory) {
    ScratchFolder files, temp;
    const std::wstring tempFolder = temp.path().wstring() + L"\\";
    SetEnvironmentVariableW(L"TMP", tempFolder.c_str());
    const RegisteredDecoder decoder;  // the outside decoder sees its pictures too
    const WindowWatch windowsMade;
    const std::set<long> numbered{5, 6, 53, 62, 63, 340, 481};
    Client reader(control);
    int failed = 0;
    for (const fixtures::HostileFile& file : fixtures::hostileFiles()) {
        SCOPED_TRACE(file.name);
        const Text path = files.file(std::u16string(file.name.begin(), file.name.end()));
        writeWhole(path, file.bytes);
        reader.putText(L"Filename", std::wstring(path.begin(), path.end()));
        const CallResult r = reader.call(L"Read");
        const long number = r.hr == S_OK ? 0 : r.hr == DISP_E_EXCEPTION ? (r.scode & 0xFFFF) : -1;
        if (r.hr != S_OK) {
            EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
            EXPECT_EQ(r.scode & 0xFFFF0000, 0x800A0000) << std::hex << r.scode;
            EXPECT_TRUE(numbered.count(number)) << number;
            ++failed;
        }
        if (file.windowsError) {
            EXPECT_EQ(number, *file.windowsError);
        }
        EXPECT_TRUE(std::filesystem::is_empty(temp.path())) << "a temporary file stayed behind";
        EXPECT_LT(peakWorkingSet(), kMemoryBound);
        EXPECT_TRUE(processHeapsValid()) << "the heap is damaged";
    }
    SetEnvironmentVariableW(L"TMP", nullptr);
    EXPECT_EQ(windowsMade.created(), std::vector<std::wstring>{}) << "a window opened during Read";
    std::printf("%d of %zu hostile files ended in a numbered error; peak working set %zu MB\n", failed,
                fixtures::hostileFiles().size(), peakWorkingSet() >> 20);
}

// --- The imaging component, where no outside decoder is installed ---------------

enum class Loads { Yes, No, Either };

struct HostilePicture {
    std::string name;
    std::string mime;
    Bytes picture;
    Loads loads;
};

// PNG: the header chunk's width at 16 and height at 20, its bit depth at 24
// and colour type at 25; the image data chunk from 33 on, its data at 41.
// TIFF: the directory's offset at 4, its count at 8, then 12-byte entries,
// whose values (width, height, ..., strip offset, ..., strip bytes) sit at
// 18, 30, 42, 54, 66, 78, 90, 102 and 114.
std::vector<HostilePicture> hostilePngAndTiff() {
    using namespace fixtures;
    const Bytes png = pngImage({.width = 16, .height = 8});
    const Bytes tiff = tiffImage(16, 8);
    const auto sized = [&](std::uint32_t width, std::uint32_t height) {
        return changed(png, [&](Bytes& b) { put32BigEndianAt(b, 16, width); put32BigEndianAt(b, 20, height); sealPngChunk(b, 8); });
    };
    const auto header = [&](std::size_t at, std::uint8_t value) {
        return changed(png, [&](Bytes& b) { b[at] = value; sealPngChunk(b, 8); });
    };
    const auto entry = [&](std::size_t at, std::uint32_t value) { return changed(tiff, [&](Bytes& b) { put32At(b, at, value); }); };
    return {
        {"png-valid", "image/png", png, Loads::Yes},
        {"png-16385-wide", "image/png", sized(16385, 8), Loads::No},
        {"png-16385-wide-with-its-data", "image/png", pngImage({.width = 16385, .height = 1}), Loads::No},
        {"png-40000x40000", "image/png", sized(40000, 40000), Loads::No},
        {"png-5001x5001", "image/png", sized(5001, 5001), Loads::No},
        // Within the limits, with the data of 16 x 8 pixels.
        {"png-16384x1525-without-its-data", "image/png", sized(16384, 1525), Loads::No},
        {"png-cut-in-the-header", "image/png", cut(png, 20), Loads::No},
        {"png-cut-before-the-data", "image/png", cut(png, 41), Loads::No},
        {"png-cut-in-half", "image/png", cut(png, png.size() / 2), Loads::No},
        {"png-cut-by-a-byte", "image/png", cut(png, png.size() - 1), Loads::Either},
        // Wine's codec reads past a wrong checksum, as its header holds.
        {"png-header-crc-wrong", "image/png", changed(png, [](Bytes& b) { b[30] ^= 0xFF; }), Loads::Either},
        {"png-bit-depth-7", "image/png", header(24, 7), Loads::No},
        {"png-colour-type-5", "image/png", header(25, 5), Loads::No},
        {"png-palette-missing", "image/png", header(25, 3), Loads::No},
        {"png-data-chunk-of-2-gb", "image/png", changed(png, [](Bytes& b) { put32BigEndianAt(b, 33, 0x7FFFFFFF); }), Loads::No},
        {"png-data-not-zlib", "image/png", changed(png, [](Bytes& b) { b[41] = 0xFF; b[42] = 0xFF; sealPngChunk(b, 33); }), Loads::No},
        {"png-signature-only", "image/png", cut(png, 8), Loads::No},
        {"tiff-valid", "image/tiff", tiff, Loads::Yes},
        {"tiff-20000-wide", "image/tiff", entry(18, 20000), Loads::No},
        {"tiff-16385-wide-with-its-data", "image/tiff", tiffImage(16385, 1), Loads::No},
        {"tiff-5001x5001", "image/tiff", changed(tiff, [](Bytes& b) { put32At(b, 18, 5001); put32At(b, 30, 5001); }), Loads::No},
        {"tiff-16384x1525-without-its-data", "image/tiff", changed(tiff, [](Bytes& b) { put32At(b, 18, 16384); put32At(b, 30, 1525); put32At(b, 102, 1525); }), Loads::No},
        {"tiff-directory-past-end", "image/tiff", changed(tiff, [](Bytes& b) { put32At(b, 4, 0x7FFFFFF0); }), Loads::No},
        {"tiff-65535-entries", "image/tiff", changed(tiff, [](Bytes& b) { put16At(b, 8, 0xFFFF); }), Loads::No},
        {"tiff-no-entries", "image/tiff", changed(tiff, [](Bytes& b) { put16At(b, 8, 0); }), Loads::No},
        {"tiff-strip-past-end", "image/tiff", entry(78, 0x7FFFFFF0), Loads::No},
        {"tiff-strip-of-4-gb", "image/tiff", entry(114, 0xFFFFFFF0), Loads::Either},
        {"tiff-compression-99", "image/tiff", changed(tiff, [](Bytes& b) { put16At(b, 54, 99); }), Loads::No},
        {"tiff-300-samples", "image/tiff", changed(tiff, [](Bytes& b) { put16At(b, 90, 300); }), Loads::No},
        {"tiff-cut-after-its-directory", "image/tiff", cut(tiff, 8 + 2 + 12 * 10 + 4 + 6), Loads::No},
        {"tiff-cut-in-half", "image/tiff", cut(tiff, tiff.size() / 2), Loads::Either},
        // A TIFF header on a PNG, a PNG under a TIFF's type: the codec of the
        // bytes, and no other, is asked.
        {"png-as-tiff", "image/tiff", png, Loads::Yes},
        {"tiff-signature-on-a-png", "image/png", changed(png, [](Bytes& b) { b[0] = 'I', b[1] = 'I', b[2] = 42, b[3] = 0; }), Loads::No},
    };
}

// The type of picture slot 3 (PICTYPE_NONE for the empty picture).
SHORT slotType(Client& reader) {
    reader.putShort(L"PictureID", 3);
    Var picture;
    if (FAILED(reader.invoke(L"Picture", DISPATCH_PROPERTYGET, {}, &picture.v).hr) || picture.v.vt != VT_DISPATCH)
        return -1;
    const ComRef<IPicture> ole = ComRef<IDispatch>::share(picture.v.pdispVal).query<IPicture>(IID_IPicture);
    SHORT type = -1;
    if (ole) ole->get_Type(&type);
    return type;
}

TEST_F(Hostile, DamagedPngAndTiffCoversThroughTheImagingComponentLeaveTheHostWhole) {
    ScratchFolder files, temp;
    const std::wstring tempFolder = temp.path().wstring() + L"\\";
    SetEnvironmentVariableW(L"TMP", tempFolder.c_str());
    const WindowWatch windowsMade;
    Client reader(control);
    for (const HostilePicture& c : hostilePngAndTiff()) {
        SCOPED_TRACE(c.name);
        const Text path = files.file(u"cover.mp3");
        writeWhole(path, fixtures::TagBuilder().v23().frame("APIC", fixtures::apicData(c.mime, 3, "cover", c.picture))
                             .audioFrames(2).bytes());
        reader.putText(L"Filename", std::wstring(path.begin(), path.end()));
        // The decoder's failures are caught: Read goes on, the slot has its
        // description and, for a picture that did not load, no picture.
        EXPECT_EQ(reader.call(L"Read").hr, S_OK);
        const SHORT type = slotType(reader);
        if (c.loads != Loads::Either) {
            EXPECT_EQ(type, c.loads == Loads::Yes ? PICTYPE_BITMAP : PICTYPE_NONE);
        }
        EXPECT_EQ(reader.getText(L"PictureDescription"), L"cover");
        EXPECT_TRUE(std::filesystem::is_empty(temp.path())) << "a temporary file stayed behind";
        EXPECT_LT(peakWorkingSet(), kMemoryBound);
        EXPECT_TRUE(processHeapsValid()) << "the heap is damaged";
    }
    SetEnvironmentVariableW(L"TMP", nullptr);
    EXPECT_EQ(windowsMade.created(), std::vector<std::wstring>{}) << "a window opened during Read";
    std::printf("peak working set %zu MB\n", peakWorkingSet() >> 20);
}

}  // namespace
}  // namespace tavrix::test
