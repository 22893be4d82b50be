// The control's saved state in each form a container keeps it in (its
// property bag, a stream, a storage): a PictureID past the slots is saved
// and comes back, a bag or stream that refuses a write fails the save with
// its own error and leaves the control changed, and a stream whose reads say
// more or fewer bytes than they gave never loads what it did not give.
#include <gtest/gtest.h>

#include <ocidl.h>
#include <olectl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "com_test_support.h"

namespace tavrix::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr HRESULT kInvalidFileFormat = static_cast<HRESULT>(0x800A0141);  // 321

std::string narrowName(const wchar_t* name) {
    const std::wstring wide(name);
    return std::string(wide.begin(), wide.end());
}

class SavedForms : public ::testing::Test {
protected:
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override { CoUninitialize(); }
};

// --- A PictureID past the slots -------------------------------------------------

// Saves a control in one of the forms and loads a new control from it.
struct Form {
    const char* name;
    HRESULT (*saveAndLoad)(IDispatch* saved, IDispatch* loaded);
};

const Form kForms[] = {
    {"property bag",
     [](IDispatch* saved, IDispatch* loaded) {
         auto* bag = new MemoryBag();
         HRESULT hr = ComRef<IDispatch>::share(saved).query<IPersistPropertyBag>(IID_IPersistPropertyBag)->Save(
             bag, TRUE, TRUE);
         if (SUCCEEDED(hr))
             hr = ComRef<IDispatch>::share(loaded).query<IPersistPropertyBag>(IID_IPersistPropertyBag)->Load(bag,
                                                                                                            nullptr);
         bag->Release();
         return hr;
     }},
    {"stream",
     [](IDispatch* saved, IDispatch* loaded) {
         const ComRef<IStream> stream = memoryStream();
         HRESULT hr =
             ComRef<IDispatch>::share(saved).query<IPersistStreamInit>(IID_IPersistStreamInit)->Save(stream.get(), TRUE);
         stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_SET, nullptr);
         if (SUCCEEDED(hr))
             hr = ComRef<IDispatch>::share(loaded).query<IPersistStreamInit>(IID_IPersistStreamInit)->Load(stream.get());
         return hr;
     }},
    {"storage",
     [](IDispatch* saved, IDispatch* loaded) {
         const ComRef<IStorage> storage = memoryStorage();
         const ComRef<IPersistStorage> persist =
             ComRef<IDispatch>::share(saved).query<IPersistStorage>(IID_IPersistStorage);
         HRESULT hr = persist->Save(storage.get(), FALSE);
         if (SUCCEEDED(hr)) hr = persist->SaveCompleted(nullptr);
         if (SUCCEEDED(hr)) hr = ComRef<IDispatch>::share(loaded).query<IPersistStorage>(IID_IPersistStorage)->Load(
             storage.get());
         return hr;
     }},
};

TEST_F(SavedForms, APictureIdPastTheSlotsIsSavedAndComesBackInEveryForm) {
    for (const Form& form : kForms)
        for (const short pictureId : {short{21}, short{25}, short{-1}, short{32767}, short{-32768}}) {
            ComRef<IDispatch> saved = newControl(), loaded = newControl();
            ASSERT_TRUE(saved && loaded);
            Client control(saved);
            ASSERT_EQ(control.putShort(L"PictureID", pictureId).hr, S_OK);
            ASSERT_EQ(control.putText(L"Artist", L"Kept").hr, S_OK);
            EXPECT_EQ(form.saveAndLoad(saved.get(), loaded.get()), S_OK) << form.name << ", " << pictureId;
            Client again(loaded);
            EXPECT_EQ(again.getLong(L"PictureID"), pictureId) << form.name;
            EXPECT_EQ(again.getText(L"Artist"), L"Kept") << form.name << ": every row came back";
        }
}

// --- A save the container refuses -------------------------------------------------

TEST_F(SavedForms, ABagThatRefusesAKeyFailsTheSaveWithItsErrorAndTheControlStaysChanged) {
    for (const wchar_t* key : {L"Filename", L"Artist", L"Picture", L"PictureID"}) {
        ComRef<IDispatch> object = newControl();
        Client control(object);
        const ComRef<IPersistPropertyBag> persist = object.query<IPersistPropertyBag>(IID_IPersistPropertyBag);
        ASSERT_EQ(persist->InitNew(), S_OK);
        ASSERT_EQ(control.putText(L"Artist", L"Changed").hr, S_OK);
        const ComRef<IPersistStreamInit> state = object.query<IPersistStreamInit>(IID_IPersistStreamInit);
        ASSERT_EQ(state->IsDirty(), S_OK);

        auto* refusing = new MemoryBag();
        refusing->failKey = key;
        refusing->failure = STG_E_MEDIUMFULL;
        EXPECT_EQ(persist->Save(refusing, TRUE, TRUE), STG_E_MEDIUMFULL) << "refused " << narrowName(key);
        EXPECT_EQ(state->IsDirty(), S_OK) << "refused " << narrowName(key) << ": nothing was saved";
        refusing->Release();

        auto* accepting = new MemoryBag();
        EXPECT_EQ(persist->Save(accepting, TRUE, TRUE), S_OK);
        EXPECT_EQ(accepting->writes, 24);
        EXPECT_EQ(state->IsDirty(), S_FALSE);
        accepting->Release();
    }
}

// A container's stream that refuses every write.
class FullStream final : public TestStream {
public:
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG* written) override {
        if (written) *written = 0;
        return STG_E_MEDIUMFULL;
    }
};

TEST_F(SavedForms, AStreamThatRefusesTheWriteFailsTheSaveWithItsErrorAndTheControlStaysChanged) {
    ComRef<IDispatch> object = newControl();
    const ComRef<IPersistStreamInit> persist = object.query<IPersistStreamInit>(IID_IPersistStreamInit);
    ASSERT_EQ(persist->InitNew(), S_OK);
    ASSERT_EQ(Client(object).putText(L"Artist", L"Changed").hr, S_OK);
    auto* full = new FullStream();
    EXPECT_EQ(persist->Save(full, TRUE), STG_E_MEDIUMFULL);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    full->Release();
}

// --- Streams whose reads say other than they did ------------------------------------

// A stream over bytes that reads at most mostPerRead bytes a call, and
// reports reported(asked, given) of them; it cannot tell its size unless
// sized.
class TellingStream final : public TestStream {
public:
    using Report = ULONG (*)(ULONG asked, ULONG given);
    TellingStream(Bytes bytes, ULONG mostPerRead, Report reported, bool sized)
        : bytes_(std::move(bytes)), mostPerRead_(mostPerRead), reported_(reported), sized_(sized) {}
    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override {
        const ULONG n = std::min<ULONG>({size, mostPerRead_, static_cast<ULONG>(bytes_.size() - position_)});
        std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        if (read) *read = reported_(size, n);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
        if (!sized_ || origin != STREAM_SEEK_CUR || move.QuadPart != 0) return E_NOTIMPL;
        if (position) position->QuadPart = position_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
        if (!sized_) return E_NOTIMPL;
        *stat = STATSTG{};
        stat->cbSize.QuadPart = bytes_.size();
        return S_OK;
    }

private:
    Bytes bytes_;
    std::size_t position_ = 0;
    ULONG mostPerRead_;
    Report reported_;
    bool sized_;
};

// A bitmap picture of the given size, as a container's bag hands it back.
ComRef<IPictureDisp> bitmapPicture(int width, int height) {
    std::vector<DWORD> pixels(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<DWORD>(i * 2654435761u) & 0xFFFFFF;
    PICTDESC description{};
    description.cbSizeofstruct = sizeof description;
    description.picType = PICTYPE_BITMAP;
    description.bmp.hbitmap = CreateBitmap(width, height, 1, 32, pixels.data());
    ComRef<IPictureDisp> picture;
    OleCreatePictureIndirect(&description, IID_IPictureDisp, TRUE, picture.putVoid());
    return picture;
}

// A control whose stored picture makes its stream form larger than two of
// the chunks (64 KiB) that a stream of unknown size is read in.
ComRef<IDispatch> controlWithALargeForm() {
    ComRef<IDispatch> object = newControl();
    auto* bag = new MemoryBag();
    for (const wchar_t* key : {L"Picture", L"Picture"}) {
        VARIANT picture;
        picture.vt = VT_DISPATCH;
        picture.pdispVal = bitmapPicture(200, 180).detach();
        bag->Write(key, &picture);
        VariantClear(&picture);
    }
    VARIANT artist;
    Var::text(artist, L"Loaded whole");
    bag->Write(L"Artist", &artist);
    VariantClear(&artist);
    EXPECT_EQ(object.query<IPersistPropertyBag>(IID_IPersistPropertyBag)->Load(bag, nullptr), S_OK);
    bag->Release();
    return object;
}

TEST_F(SavedForms, AStreamThatMisreportsItsReadsLoadsWhatItGaveOrIsRefused) {
    const Bytes form = savedState(controlWithALargeForm().get());
    ASSERT_GT(form.size(), 2u * 64 * 1024) << "a form of more than two chunks";
    const Bytes cut(form.begin(), form.end() - 5000);
    // The same form with two more values at its end, each all zero bytes (an
    // empty key, an empty value): a stream cut before them and reading them
    // into the zeros of its buffer would give the form whole.
    Bytes padded = form;
    const auto add = [&](std::size_t at, std::uint32_t more, std::size_t width) {
        std::uint32_t value = 0;
        std::memcpy(&value, padded.data() + at, width);
        value += more;
        std::memcpy(padded.data() + at, &value, width);
    };
    add(6, 2, 2);  // the count of values
    add(8, 6, 4);  // the body's size
    padded.insert(padded.end(), 6, 0);
    const Bytes cutBeforeZeros(padded.begin(), padded.end() - 6);
    {
        ComRef<IDispatch> loaded = newControl();
        auto* honest = new TellingStream(padded, 0xFFFFFFFF, [](ULONG, ULONG given) { return given; }, false);
        EXPECT_EQ(loaded.query<IPersistStreamInit>(IID_IPersistStreamInit)->Load(honest), S_OK) << "a form that holds";
        honest->Release();
    }

    const TellingStream::Report truthful = [](ULONG, ULONG given) { return given; };
    const TellingStream::Report more = [](ULONG asked, ULONG) { return asked + 7; };
    const TellingStream::Report fewer = [](ULONG, ULONG given) { return given / 2; };
    struct Case {
        const char* what;
        const Bytes* bytes;
        ULONG mostPerRead;
        TellingStream::Report reported;
        bool mayLoad;  // false: the form must be refused with 321
    };
    const Case cases[] = {
        {"a little a read, each said", &form, 1000, truthful, true},
        {"more said than asked", &form, 0xFFFFFFFF, more, true},
        {"more said than asked, a little a read", &form, 1000, more, true},
        {"more said than asked of a cut form", &cut, 0xFFFFFFFF, more, false},
        {"more said than asked of a cut form, a little a read", &cut, 1000, more, false},
        {"fewer said than given", &form, 0xFFFFFFFF, fewer, true},
        {"fewer said than given, a little a read", &form, 1000, fewer, true},
        {"a cut form, each read said", &cut, 1000, truthful, false},
        {"more said than asked of a form cut before its zeros", &cutBeforeZeros, 0xFFFFFFFF, more, false},
        {"more said than asked of a form cut before its zeros, a little a read", &cutBeforeZeros, 1000, more, false},
    };
    for (const Case& c : cases)
        for (const bool sized : {false, true}) {
            const std::string what = std::string(c.what) + (sized ? ", of a known size" : ", of no known size");
            ComRef<IDispatch> loaded = newControl();
            Client control(loaded);
            control.putText(L"Artist", L"before");
            auto* stream = new TellingStream(*c.bytes, c.mostPerRead, c.reported, sized);
            const HRESULT hr = loaded.query<IPersistStreamInit>(IID_IPersistStreamInit)->Load(stream);
            stream->Release();
            if (hr == S_OK) {
                EXPECT_TRUE(c.mayLoad) << what << ": loaded what the stream never gave";
                EXPECT_EQ(savedState(loaded.get()), form) << what << ": loaded as saved, byte for byte";
            } else {
                EXPECT_EQ(hr, kInvalidFileFormat) << what;
                EXPECT_EQ(control.getText(L"Artist"), L"before") << what << ": a refused form changes nothing";
            }
        }
}

}  // namespace
}  // namespace tavrix::test
