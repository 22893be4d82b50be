// Prints the tags of every MP3 file in a folder and the folders below it,
// with one Tavrix control called through its dual interface _Tavrix, whose
// methods the header of include/ declares (early binding), and the control's
// Error events, which it hears through the control's connection point:
//   tags_dual FOLDER
// Files come in the order of their names, each folder's files before its
// folders; the text is UTF-8. The control must be registered (readme.txt).
//
// mingw-w64: x86_64-w64-mingw32-g++ -O2 -municode -static -I../include -o tags_dual64.exe tags_dual.cpp
//                ../include/KoratelTavrix3_i.c -lole32 -loleaut32 -luuid
//            (i686-w64-mingw32-g++ and tags_dual32.exe for the 32-bit program)
// MSVC:      cl /EHsc /O2 /I..\include /Fe:tags_dual64.exe tags_dual.cpp ..\include\KoratelTavrix3_i.c ole32.lib
//                oleaut32.lib uuid.lib
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "KoratelTavrix3.h"

namespace {

// A failed call: the control's runtime error number and its text (from the
// error object it leaves), or the HRESULT of a call that never reached it.
struct CallFailed {
    long number;
    std::wstring description;
};

void check(HRESULT hr) {
    if (SUCCEEDED(hr)) return;
    CallFailed failed{HRESULT_FACILITY(hr) == FACILITY_CONTROL ? (hr & 0xFFFF) : hr, L""};
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) == S_OK) {
        BSTR description = nullptr;
        if (SUCCEEDED(info->GetDescription(&description)) && description) failed.description = description;
        SysFreeString(description);
        info->Release();
    }
    throw failed;
}

// A string the control returns, freed when it goes.
class Bstr {
public:
    Bstr() = default;
    explicit Bstr(const std::wstring& text) : value_(SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}
    ~Bstr() { SysFreeString(value_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR* put() {
        SysFreeString(value_);
        value_ = nullptr;
        return &value_;
    }
    // For an argument by reference: the callee frees the string and puts its own.
    BSTR* inOut() { return &value_; }
    BSTR get() const { return value_; }
    std::wstring text() const { return value_ ? std::wstring(value_, SysStringLen(value_)) : L""; }

private:
    BSTR value_ = nullptr;
};

void print(const std::wstring& line) {
    std::string utf8(WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), nullptr, 0,
                                         nullptr, nullptr),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), utf8.data(),
                        static_cast<int>(utf8.size()), nullptr, nullptr);
    std::printf("%s\n", utf8.c_str());
}

void printField(const wchar_t* label, const std::wstring& value) {
    if (!value.empty()) print(std::wstring(L"  ") + label + L": " + value);
}

using StringGetter = HRESULT (STDMETHODCALLTYPE _Tavrix::*)(BSTR*);

std::wstring text(_Tavrix& control, StringGetter getter) {
    Bstr value;
    check((control.*getter)(value.put()));
    return value.text();
}

void printTags(_Tavrix& control, const std::wstring& path, const std::wstring& shown) {
    static const wchar_t* const tagNames[] = {L"none", L"ID3v1", L"ID3v2", L"ID3v1 and ID3v2"};
    static const wchar_t* const modeNames[] = {L"stereo", L"joint stereo", L"dual channel", L"mono"};
    print(shown);
    const Bstr filename(path);
    check(control.put_Filename(filename.get()));
    try {
        check(control.Read());
    } catch (const CallFailed& e) {
        print(L"  Error " + std::to_wstring(e.number) + L": " + e.description);
        return;
    }
    propHaveTag haveTag = tagNone;
    check(control.get_HaveTag(&haveTag));
    print(std::wstring(L"  Tags: ") + tagNames[haveTag & 3]);
    const struct {
        const wchar_t* label;
        StringGetter getter;
    } fields[] = {{L"Song", &_Tavrix::get_Song},
                  {L"Artist", &_Tavrix::get_Artist},
                  {L"Album", &_Tavrix::get_Album},
                  {L"Year", &_Tavrix::get_Year},
                  {L"Comment", &_Tavrix::get_Comment}};
    for (const auto& field : fields) printField(field.label, text(control, field.getter));
    short track = 0;
    check(control.get_Track(&track));
    if (track > 0) printField(L"Track", std::to_wstring(track));
    printField(L"Genre", text(control, &_Tavrix::get_Genre));
    short count = 0;
    check(control.TextFrameNum(&count));
    for (short i = 1; i <= count; ++i) {
        Bstr name, value;
        short number = i;  // passed by reference
        check(control.TextFrameName(&number, name.put()));
        number = i;
        check(control.TextFrame(&number, value.put()));
        std::wstring shownValue = value.text();
        if (name.text() == L"TCON") {
            // DecodeTCON empties the string it is given by reference.
            Bstr genres(value.text()), decoded;
            check(control.DecodeTCON(genres.inOut(), decoded.put()));
            shownValue += L" = " + decoded.text();
        }
        printField(name.text().c_str(), shownValue);
    }
    short mpegVersion = 0, layer = 0, bitrate = 0, length = 0;
    LONG frequency = 0;
    propMode mode = modeStereo;
    check(control.get_Bitrate(&bitrate));
    if (bitrate <= 0) return;
    check(control.get_MPEGVersion(&mpegVersion));
    check(control.get_Layer(&layer));
    check(control.get_Frequency(&frequency));
    check(control.get_Mode(&mode));
    check(control.get_Length(&length));
    print(L"  Audio: MPEG " + std::to_wstring(mpegVersion) + L" layer " + std::to_wstring(layer) + L", " +
          std::to_wstring(bitrate) + L" kbit/s, " + std::to_wstring(frequency) + L" Hz, " + modeNames[mode & 3] +
          L", " + std::to_wstring(length) + L" s");
}

// The sink of the Error event, raised during Read for an ID3v2 tag that the
// control does not read (100 another version, 101 unsynchronisation). The
// event interface __Tavrix is dispatch-only: the control calls Invoke with
// the event's dispatch ID and its one argument, a short by reference.
class ErrorEvents final : public IDispatch {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        *object = nullptr;
        if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IDispatch) && !IsEqualIID(iid, DIID___Tavrix))
            return E_NOINTERFACE;
        *object = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    // The sink lives on wmain's stack, longer than the connection.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        constexpr DISPID kErrorEvent = 1;
        if (id != kErrorEvent || !params || params->cArgs != 1) return S_OK;
        const VARIANT& argument = params->rgvarg[0];
        const short number = argument.vt == (VT_I2 | VT_BYREF) ? *argument.piVal : argument.iVal;
        print(L"  Error event " + std::to_wstring(number));
        return S_OK;
    }
};

// Connects sink to the control's Error event while it lives.
class EventConnection {
public:
    EventConnection(IUnknown& control, IDispatch& sink) {
        IConnectionPointContainer* points = nullptr;
        check(control.QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&points)));
        const HRESULT found = points->FindConnectionPoint(DIID___Tavrix, &point_);
        points->Release();
        check(found);
        if (const HRESULT advised = point_->Advise(&sink, &cookie_); FAILED(advised)) {
            point_->Release();
            check(advised);
        }
    }
    ~EventConnection() {
        point_->Unadvise(cookie_);
        point_->Release();
    }
    EventConnection(const EventConnection&) = delete;
    EventConnection& operator=(const EventConnection&) = delete;

private:
    IConnectionPoint* point_ = nullptr;
    DWORD cookie_ = 0;
};

bool isMp3(const std::wstring& name) {
    const auto dot = name.find_last_of(L'.');
    return dot != std::wstring::npos && CompareStringOrdinal(name.c_str() + dot, -1, L".mp3", -1, TRUE) == CSTR_EQUAL;
}

// folder's MP3 files, then its folders, each in the order of their names;
// shown is the folder as printed, relative to the one given.
void walk(_Tavrix& control, const std::wstring& folder, const std::wstring& shown) {
    std::vector<std::wstring> files, folders;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (name != L"." && name != L"..") folders.push_back(name);
        } else if (isMp3(name)) {
            files.push_back(name);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const std::wstring& name : files) printTags(control, folder + L"\\" + name, shown + name);
    for (const std::wstring& name : folders) walk(control, folder + L"\\" + name, shown + name + L"\\");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tags_dual FOLDER\n");
        return 2;
    }
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    int status = 0;
    _Tavrix* control = nullptr;
    const HRESULT created = CoCreateInstance(CLSID_Tavrix, nullptr, CLSCTX_INPROC_SERVER, IID__Tavrix,
                                             reinterpret_cast<void**>(&control));
    if (FAILED(created)) {
        std::fprintf(stderr, "tags_dual: cannot create the Tavrix control (0x%08lX): is it registered?\n",
                     static_cast<unsigned long>(created));
        status = 1;
    } else {
        ErrorEvents events;
        try {
            const EventConnection connection(*control, events);
            std::wstring folder = argv[1];
            while (folder.size() > 1 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
            walk(*control, folder, L"");
        } catch (const CallFailed& e) {
            std::fprintf(stderr, "tags_dual: %ls (0x%08lX)\n", e.description.c_str(),
                         static_cast<unsigned long>(e.number));
            status = 1;
        }
        control->Release();
    }
    CoUninitialize();
    return status;
}
