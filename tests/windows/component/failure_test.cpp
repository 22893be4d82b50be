// The control's objects on a platform that fails: every call the component
// makes of its platform (opening, reading and writing files, temporary
// names, pictures, other objects, the host's windows) and every allocation
// of its own fail in turn, one per attempt, until a member runs to its end.
// After each failed attempt the call has returned a failure (never an
// exception), its out-parameters are empty, no object, file, handle or GDI
// object is left over, and the control answers as before.
//
// The program holds the component's code itself, not the component file, so
// that its operator new is this program's and its platform this test's.
#include <gtest/gtest.h>

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "com_test_support.h"
#include "control/member_table.h"
#include "control_files.h"
#include "fixtures/tag_builder.h"
#include "scratch_folder.h"
#include "windows/component/class_factory.h"
#include "windows/component/component_identity.h"
#include "windows/component/component_module.h"
#include "windows/component/tavrix_object.h"
#include "windows/com_component_registry.h"
#include "windows/ole_picture_loader.h"
#include "windows/windows_platform.h"
#include "windows/win32_file_access.h"
#include "windows/win32_temp_files.h"

namespace tavrix::test {
namespace {

// --- Failing in turn ---------------------------------------------------------------

// Counts the fallible steps of the thread under test while armed, and makes
// step failAt fail.
struct Faults {
    std::atomic<bool> armed{false};
    DWORD thread = 0;
    long step = 0;
    long failAt = 0;
    bool fired = false;
    const char* firedAt = "";

    // what names the step, for the failures' messages.
    bool failNow(const char* what) {
        if (!armed.load(std::memory_order_relaxed) || GetCurrentThreadId() != thread) return false;
        if (++step != failAt) return false;
        fired = true;
        firedAt = what;
        return true;
    }
    void arm(long at) {
        thread = GetCurrentThreadId();
        step = 0;
        failAt = at;
        fired = false;
        armed = true;
    }
    void disarm() { armed = false; }
};

Faults& faults() {
    static Faults f;
    return f;
}

// A platform call that fails raises the runtime error a platform would.
void platformStep(const char* call) {
    if (faults().failNow(call)) raise(err::PathFileAccessError);
}

}  // namespace
}  // namespace tavrix::test

// Every allocation of the program, and so of the component's code in it, is a step.
void* operator new(std::size_t size) {
    if (tavrix::test::faults().failNow("an allocation")) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace tavrix::test {
namespace {

using windows_platform::OwnedVariant;

// --- The platform ------------------------------------------------------------------

std::atomic<int> g_openFiles{0};

class CountedFile final : public OpenFile {
public:
    explicit CountedFile(std::unique_ptr<OpenFile> file) : file_(std::move(file)) { ++g_openFiles; }
    ~CountedFile() override { --g_openFiles; }
    std::int64_t length() override {
        platformStep("length");
        return file_->length();
    }
    std::size_t readAt(std::int64_t offset, std::span<std::uint8_t> buffer) override {
        platformStep("readAt");
        return file_->readAt(offset, buffer);
    }
    void writeAt(std::int64_t offset, std::span<const std::uint8_t> data) override {
        platformStep("writeAt");
        file_->writeAt(offset, data);
    }
    void resize(std::int64_t newLength) override {
        platformStep("resize");
        file_->resize(newLength);
    }

private:
    std::unique_ptr<OpenFile> file_;
};

class FailingFiles final : public FileAccess {
public:
    std::unique_ptr<OpenFile> openForReading(const Text& path) override {
        platformStep("openForReading");
        return std::make_unique<CountedFile>(files_.openForReading(path));
    }
    std::unique_ptr<OpenFile> openForUpdate(const Text& path) override {
        platformStep("openForUpdate");
        return std::make_unique<CountedFile>(files_.openForUpdate(path));
    }
    std::unique_ptr<OpenFile> openForWriting(const Text& path) override {
        platformStep("openForWriting");
        return std::make_unique<CountedFile>(files_.openForWriting(path));
    }
    void remove(const Text& path) override {
        platformStep("remove");
        files_.remove(path);
    }

private:
    windows_platform::Win32FileAccess files_;
};

class FailingTempFiles final : public TempFiles {
public:
    Text createUnique(const Text& prefix) override {
        platformStep("createUnique");
        return temp_.createUnique(prefix);
    }
    void remove(const Text& path) override {
        platformStep("removeTemporary");
        temp_.remove(path);
    }

private:
    windows_platform::Win32TempFiles temp_;
};

class FailingPictures final : public PictureLoader {
public:
    explicit FailingPictures(FileAccess& files) : loader_(files) {}
    PictureRef loadPicture(const Text& path) override {
        platformStep("loadPicture");
        return loader_.loadPicture(path);
    }

private:
    windows_platform::OlePictureLoader loader_;
};

class FailingComponents final : public ComponentRegistry {
public:
    std::unique_ptr<AutomationObject> createObject(const Text& progId) override {
        platformStep("createObject");
        return registry_.createObject(progId);
    }

private:
    windows_platform::ComComponentRegistry registry_;
};

// The host's windows, without windows: nothing waits for a user.
class QuietUI final : public HostUI, public UrlOpener {
public:
    void notice(const Text&) override { platformStep("notice"); }
    void doEvents() override { platformStep("doEvents"); }
    void showModal(const AboutForm&) override { platformStep("showModal"); }
    void open(const Text&) override { platformStep("open"); }
};

class FailingPlatform final : public component::ObjectPlatform {
public:
    FailingPlatform() { windows_platform::useSystemConversions(); }
    Platform& platform() override { return platform_; }

private:
    FailingFiles files_;
    FailingTempFiles temp_;
    FailingPictures pictures_{files_};
    FailingComponents components_;
    QuietUI ui_;
    Platform platform_{files_, temp_, pictures_, components_, ui_, ui_};
};

// --- What could be left over ---------------------------------------------------------

// The kernel handles of this process. Wine counts none through
// GetProcessHandleCount (and its server does not survive being asked for the
// system's whole table while other processes come and go), so the handle
// values are asked one by one: Wine hands out the lowest free value, so a
// long run of values that are no handle ends the search.
std::size_t kernelHandles() {
    DWORD counted = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &counted) && counted) return counted;
    std::size_t live = 0;
    int unused = 0;
    for (UINT_PTR value = 4; unused < 64; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
            ++live;
            unused = 0;
        } else {
            ++unused;
        }
    }
    return live;
}

// The GDI objects of this process. Wine counts none through GetGuiResources,
// so each handle value is asked for its object.
std::size_t gdiObjects() {
    if (const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)) return counted;
    std::size_t live = 0;
    for (UINT_PTR value = 1; value < 0x10000; ++value)
        live += GetObjectType(reinterpret_cast<HGDIOBJ>(value)) != 0 ? 1 : 0;
    return live;
}

std::size_t filesIn(const std::filesystem::path& folder) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) count += entry.is_regular_file() ? 1 : 0;
    return count;
}

// --- The calls -------------------------------------------------------------------------

void* junk() { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(0xDEADBEEF)); }

VARTYPE vtOf(ValueType type) {
    switch (type) {
        case ValueType::Int16: return VT_I2;
        case ValueType::Boolean: return VT_BOOL;
        case ValueType::String: return VT_BSTR;
        case ValueType::PictureObject: return VT_DISPATCH;
        case ValueType::None: return VT_EMPTY;
        default: return VT_I4;
    }
}

// One member's call, made fresh for each attempt before anything may fail
// (so that the test itself allocates nothing while steps count): the
// by-reference variables, a put's value (what the get gives), the result's
// variable seeded with junk, and the arguments of both ways of calling.
struct MemberCall {
    short frame = 1;
    BSTR text = nullptr;
    OwnedVariant value;
    union {
        BSTR bstr;
        short integer;
        LONG number;
        VARIANT_BOOL boolean;
        IPictureDisp* picture;
        void* raw;
    } result{};
    // Through the method table.
    std::vector<VARIANT> slotValues;
    std::vector<VARIANTARG*> slotArgs;
    std::vector<VARTYPE> slotTypes;
    // Through IDispatch.
    std::vector<VARIANTARG> dispatchArgs;
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{};
    OwnedExcepInfo excepInfo;

    // putValue: what a put puts, null for the other members.
    MemberCall(const Member& m, const VARIANT* putValue) {
        const bool put = putValue != nullptr;
        if (put) VariantCopy(value.get(), const_cast<VARIANT*>(putValue));
        // DecodeTCON stops at "(cr)" and leaves the rest to the caller: a
        // write-back of a string longer than a short string keeps in place,
        // which takes an allocation of its own.
        text = SysAllocString(L"(17)(cr)and what stays behind");
        result.raw = junk();
        const Parameter* parameter = m.parameters.empty() ? nullptr : &m.parameters[0];
        if (parameter) slotValues.push_back(argument(*parameter));
        if (m.result != ValueType::None) slotValues.push_back(resultArgument(m.result));
        for (VARIANT& v : slotValues) {
            slotArgs.push_back(&v);
            slotTypes.push_back(v.vt);
        }
        if (parameter) dispatchArgs.push_back(argument(*parameter));
        params = {dispatchArgs.data(), put ? &putId : nullptr, static_cast<UINT>(dispatchArgs.size()), put ? 1u : 0u};
    }
    MemberCall(const MemberCall&) = delete;
    MemberCall& operator=(const MemberCall&) = delete;
    ~MemberCall() { SysFreeString(text); }

    // The argument as the caller passes it: its variable by reference, or a
    // put's value as it is (the value keeps it).
    VARIANT argument(const Parameter& p) {
        VARIANT v;
        VariantInit(&v);
        if (p.byRef && p.type == ValueType::Int16) {
            v.vt = VT_BYREF | VT_I2;
            v.piVal = &frame;
        } else if (p.byRef) {
            v.vt = VT_BYREF | VT_BSTR;
            v.pbstrVal = &text;
        } else {
            v = *value.get();
        }
        return v;
    }
    // The result variable of a slot, as a by-reference VARIANT.
    VARIANT resultArgument(ValueType type) {
        VARIANT v;
        VariantInit(&v);
        v.vt = static_cast<VARTYPE>(VT_BYREF | vtOf(type));
        v.byref = &result;
        return v;
    }
    bool resultIsEmpty(ValueType type) const {
        switch (type) {
            case ValueType::Int16: return result.integer == 0;
            case ValueType::Boolean: return result.boolean == 0;
            case ValueType::String: return result.bstr == nullptr;
            case ValueType::PictureObject: return result.picture == nullptr;
            default: return result.number == 0;
        }
    }
    void freeResult(ValueType type) {
        if (type == ValueType::String) SysFreeString(result.bstr);
        if (type == ValueType::PictureObject && result.picture) result.picture->Release();
        result.raw = nullptr;
    }
};

class OnAFailingPlatform : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        // Temporary files in a folder of the test's own, to count them.
        temp = std::make_unique<ScratchFolder>();
        for (const wchar_t* variable : {L"TMP", L"TEMP"}) {
            wchar_t value[MAX_PATH] = {};
            GetEnvironmentVariableW(variable, value, MAX_PATH);
            temporaryFolder.emplace_back(variable, value);
            SetEnvironmentVariableW(variable, temp->path().wstring().c_str());
        }
        const auto picture = fixtures::bmpPicture(4, 3);
        using namespace std::string_literals;
        richFile = writeFile(dir, L"rich.mp3",
                             fixtures::TagBuilder()
                                 .v23()
                                 .frame("TIT2", "\0Title"s)
                                 .listFrames()
                                 .frame("APIC", fixtures::apicData("image/bmp", 3, "Cover", picture))
                                 .padding(16)
                                 .audioFrames(4, 0xFFFB9064)
                                 .id3v1({.song = "Song", .artist = "Artist", .album = "Album", .year = "2001",
                                         .comment = "Comment", .track = 7, .genre = 17})
                                 .bytes());
        eventFile = writeFile(dir, L"v24.mp3", v24File());
        ASSERT_EQ(component::TavrixObject::create(IID_IDispatch, control.putVoid(),
                                                  std::make_unique<FailingPlatform>()),
                  S_OK);
        dual = control.query<IUnknown>(component::identity().dualInterface);
        ASSERT_TRUE(dual);
        readFile(richFile);
    }
    void TearDown() override {
        dual = {};
        control = {};
        EXPECT_EQ(component::moduleReferences(), 0);
        for (const auto& [variable, value] : temporaryFolder)
            SetEnvironmentVariableW(variable, value.empty() ? nullptr : value.c_str());
        CoUninitialize();
    }

    HRESULT invoke(const char* name, WORD flags, std::vector<VARIANT> args = {}, VARIANT* result = nullptr,
                   OwnedExcepInfo* excepInfo = nullptr) {
        const std::wstring wide(name, name + std::strlen(name));
        const DISPID id = Client(control).idOf(wide);
        InvokeParams params(args, flags);
        OwnedExcepInfo ignored;
        UINT argError = 0;
        return control->Invoke(id, IID_NULL, 0, flags, params.get(), result, (excepInfo ? excepInfo : &ignored)->get(),
                               &argError);
    }
    void readFile(const std::wstring& path) {
        filename = path;
        VARIANT v;
        Var::text(v, path);
        ASSERT_EQ(invoke("Filename", DISPATCH_PROPERTYPUT, {v}), S_OK);
        VariantClear(&v);
        OwnedExcepInfo error;
        ASSERT_EQ(invoke("Read", DISPATCH_METHOD, {}, nullptr, &error), S_OK)
            << std::hex << error->scode << " " << std::string(path.begin(), path.end());
    }

    // What was there before the failures; taken after the calls have each
    // run once, so that what the system makes at its first use is counted in.
    struct Counts {
        long objects;
        int files;
        std::size_t temporaryFiles, kernel, gdi;
    };
    Counts counts() const {
        return {component::moduleReferences(), g_openFiles.load(), filesIn(temp->path()), kernelHandles(),
                gdiObjects()};
    }

    // After a failed attempt: the control holds what a Clear leaves (its
    // pictures go), then nothing is left over, and the control answers.
    void expectNothingLeftOver(const Counts& before) {
        ASSERT_EQ(invoke("Clear", DISPATCH_METHOD), S_OK);
        const Counts now = counts();
        EXPECT_EQ(now.objects, before.objects) << "live objects";
        EXPECT_EQ(now.files, 0) << "open files";
        EXPECT_EQ(now.temporaryFiles, before.temporaryFiles) << "temporary files";
        // Each one left is reported at the step that left it, once.
        if (now.temporaryFiles != before.temporaryFiles)
            for (const auto& entry : std::filesystem::directory_iterator(temp->path()))
                std::filesystem::remove(entry.path());
        EXPECT_LE(now.kernel, before.kernel) << "kernel handles";
        EXPECT_LE(now.gdi, before.gdi) << "GDI objects";
        OwnedVariant name;
        EXPECT_EQ(invoke("Filename", DISPATCH_PROPERTYGET, {}, name.get()), S_OK);
        EXPECT_EQ(textOf(*name.get()), filename) << "the control answers as before";
    }

    // Runs attempt with step 1, 2, ... failing, until it runs to its end
    // with no step failing. prepare runs before each attempt; check sees each
    // attempt's HRESULT.
    void failEachStepInTurn(const std::string& what, const std::function<void()>& prepare,
                            const std::function<HRESULT()>& call, const std::function<void(HRESULT)>& check) {
        SCOPED_TRACE(what);
        // Nothing may come out of the call but its HRESULT.
        const auto attempt = [&]() -> HRESULT {
            try {
                return call();
            } catch (const std::exception& e) {
                const bool fired = faults().fired;
                faults().disarm();
                ADD_FAILURE() << "an exception crossed the boundary: " << e.what()
                              << (fired ? std::string(" at ") + faults().firedAt : std::string());
                return E_UNEXPECTED;
            }
        };
        // Once whole, and once failing at each of its first steps, for what
        // the system makes at its first use (Wine's first exceptions take
        // handles of their own).
        for (const long warmUp : {0L, 1L, 2L}) {
            prepare();
            faults().arm(warmUp);
            const HRESULT hr = attempt();
            faults().disarm();
            check(hr);
        }
        ASSERT_EQ(invoke("Clear", DISPATCH_METHOD), S_OK);
        const Counts before = counts();
        for (long step = 1;; ++step) {
            ASSERT_LT(step, 20000) << "no end of steps";
            prepare();
            faults().arm(step);
            const HRESULT hr = attempt();
            faults().disarm();
            if (!faults().fired) {
                check(hr);
                break;
            }
            SCOPED_TRACE("step " + std::to_string(step) + " failing: " + faults().firedAt);
            check(hr);
            expectNothingLeftOver(before);
            ++attempts;
        }
    }

    // Every member of the interface, through the dual interface's method
    // table and through IDispatch, with what the control holds after reading
    // path.
    void failEveryMember(const std::wstring& path) {
        for (std::size_t slot = 0; slot < kMembers.size(); ++slot) {
            const Member& m = kMembers[slot];
            const std::string name(m.name);
            const bool put = m.kind == MemberKind::PropertyPut || m.kind == MemberKind::PropertyPutRef;
            const WORD flags = m.kind == MemberKind::PropertyGet      ? DISPATCH_PROPERTYGET
                               : m.kind == MemberKind::PropertyPut    ? DISPATCH_PROPERTYPUT
                               : m.kind == MemberKind::PropertyPutRef ? DISPATCH_PROPERTYPUTREF
                                                                      : DISPATCH_METHOD;
            const DISPID id = m.id;
            std::unique_ptr<MemberCall> call;
            const auto prepare = [&] {
                // The state the member works on: the file read, nothing failing.
                readFile(path);
                OwnedVariant current;
                if (put) {
                    EXPECT_EQ(invoke(name.c_str(), DISPATCH_PROPERTYGET, {}, current.get()), S_OK);
                }
                call.reset();
                call = std::make_unique<MemberCall>(m, put ? current.get() : nullptr);
            };
            const auto callerStringIsWhole = [&] {
                // A by-reference text is a string of the caller's still,
                // whatever the call did: freeing it must be safe.
                EXPECT_LE(SysStringLen(call->text), 32u);
            };

            failEachStepInTurn(
                name + " through the method table", prepare,
                [&] {
                    VARIANT hr;
                    VariantInit(&hr);
                    const HRESULT called = DispCallFunc(
                        dual.get(), static_cast<ULONG_PTR>((7 + slot) * sizeof(void*)), CC_STDCALL, VT_ERROR,
                        static_cast<UINT>(call->slotArgs.size()), call->slotTypes.data(), call->slotArgs.data(), &hr);
                    return FAILED(called) ? called : hr.scode;
                },
                [&](HRESULT hr) {
                    if (m.result != ValueType::None) {
                        if (FAILED(hr)) {
                            EXPECT_TRUE(call->resultIsEmpty(m.result)) << "result left " << hr;
                        }
                        call->freeResult(m.result);
                    }
                    callerStringIsWhole();
                });

            failEachStepInTurn(
                name + " through IDispatch", prepare,
                [&] {
                    VARIANT* result = put ? nullptr : call->value.put();
                    if (result) {
                        result->vt = VT_I4;
                        result->lVal = 0x1234;
                    }
                    UINT argError = 0;
                    return control->Invoke(id, IID_NULL, 0, flags, &call->params, result, call->excepInfo.get(),
                                           &argError);
                },
                [&](HRESULT hr) {
                    if (!put && FAILED(hr)) {
                        EXPECT_EQ(call->value->vt, VT_EMPTY) << "result left " << hr;
                    }
                    callerStringIsWhole();
                });
        }
    }

    ScratchFolder dir;
    std::unique_ptr<ScratchFolder> temp;
    std::vector<std::pair<const wchar_t*, std::wstring>> temporaryFolder;
    std::wstring richFile, eventFile, filename;
    ComRef<IDispatch> control;
    ComRef<IUnknown> dual;
    int attempts = 0;
};

TEST_F(OnAFailingPlatform, EveryMemberFailingPartWayLeavesNothingBehind) {
    failEveryMember(richFile);
    // The event's way too: Read of a tag that raises Error, to a sink.
    ComRef<IConnectionPoint> point;
    ASSERT_EQ(control.query<IConnectionPointContainer>(IID_IConnectionPointContainer)
                  ->FindConnectionPoint(component::identity().eventInterface, point.put()),
              S_OK);
    auto* sink = new EventSink();
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(sink, &cookie), S_OK);
    sink->reserve(1000);
    const DISPID readId = Client(control).idOf(L"Read");
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    failEachStepInTurn(
        "Read with the Error event", [&] { readFile(eventFile); },
        [&] { return control->Invoke(readId, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr); },
        [](HRESULT) {});
    EXPECT_FALSE(sink->calls().empty());
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
    sink->Release();
    std::printf("%d attempts failed part-way\n", attempts);
}

TEST_F(OnAFailingPlatform, TheObjectsOtherCallsFailingPartWayLeaveNothingBehind) {
    const ComRef<IPersistStreamInit> persist = control.query<IPersistStreamInit>(IID_IPersistStreamInit);
    ASSERT_TRUE(persist);
    ComRef<IStream> saved;
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, saved.put()), S_OK);
    ASSERT_EQ(persist->Save(saved.get(), FALSE), S_OK);
    ComRef<IStream> stream;
    const auto rewind = [](IStream* s) {
        LARGE_INTEGER start{};
        s->Seek(start, STREAM_SEEK_SET, nullptr);
    };
    const auto none = [](HRESULT) {};

    failEachStepInTurn(
        "IPersistStreamInit::Save", [&] { CreateStreamOnHGlobal(nullptr, TRUE, stream.put()); },
        [&] { return persist->Save(stream.get(), FALSE); }, none);
    failEachStepInTurn(
        "IPersistStreamInit::Load", [&] { rewind(saved.get()); }, [&] { return persist->Load(saved.get()); }, none);
    ULARGE_INTEGER size{};
    failEachStepInTurn(
        "IPersistStreamInit::GetSizeMax", [&] { size.QuadPart = 0xDEADBEEF; },
        [&] { return persist->GetSizeMax(&size); },
        [&](HRESULT hr) {
            if (FAILED(hr)) {
                EXPECT_EQ(size.QuadPart, 0u);
            }
        });

    void* out = nullptr;
    const auto emptyOnFailure = [&](HRESULT hr) {
        if (FAILED(hr)) {
            EXPECT_EQ(out, nullptr);
        }
        if (out) static_cast<IUnknown*>(out)->Release();
        out = nullptr;
    };
    const auto seed = [&] { out = junk(); };
    const ComRef<IOleObject> ole = control.query<IOleObject>(IID_IOleObject);
    failEachStepInTurn(
        "IOleObject::EnumVerbs", seed, [&] { return ole->EnumVerbs(reinterpret_cast<IEnumOLEVERB**>(&out)); },
        emptyOnFailure);
    const ComRef<IConnectionPointContainer> points =
        control.query<IConnectionPointContainer>(IID_IConnectionPointContainer);
    failEachStepInTurn(
        "IConnectionPointContainer::EnumConnectionPoints", seed,
        [&] { return points->EnumConnectionPoints(reinterpret_cast<IEnumConnectionPoints**>(&out)); },
        emptyOnFailure);
    failEachStepInTurn(
        "IDispatch::GetTypeInfo", seed,
        [&] { return control->GetTypeInfo(0, 0, reinterpret_cast<ITypeInfo**>(&out)); }, emptyOnFailure);
    const ComRef<IClassFactory> factory = ComRef<IClassFactory>::adopt(new component::ClassFactory(
        []() -> std::unique_ptr<component::ObjectPlatform> { return std::make_unique<FailingPlatform>(); }));
    failEachStepInTurn(
        "IClassFactory::CreateInstance", seed,
        [&] { return factory->CreateInstance(nullptr, IID_IDispatch, &out); }, emptyOnFailure);

    ComRef<IConnectionPoint> point;
    ASSERT_EQ(points->FindConnectionPoint(component::identity().eventInterface, point.put()), S_OK);
    auto* sink = new EventSink();
    DWORD cookie = 0;
    failEachStepInTurn(
        "IConnectionPoint::Advise", [&] { cookie = 0xDEADBEEF; }, [&] { return point->Advise(sink, &cookie); },
        [&](HRESULT hr) {
            if (FAILED(hr)) {
                EXPECT_EQ(cookie, 0u);
            }
            if (SUCCEEDED(hr)) {
                EXPECT_EQ(point->Unadvise(cookie), S_OK);
            }
        });
    sink->Release();
}

}  // namespace
}  // namespace tavrix::test
