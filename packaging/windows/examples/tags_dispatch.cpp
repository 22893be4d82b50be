// Prints the tags of every MP3 file in a folder and the folders below it,
// with one Tavrix control driven through IDispatch by its members' names, as
// a script host drives it (late binding: no header of the control needed):
//   tags_dispatch FOLDER
// Files come in the order of their names, each folder's files before its
// folders; the text is UTF-8. The control must be registered (readme.txt).
//
// mingw-w64: x86_64-w64-mingw32-g++ -O2 -municode -static -o tags_dispatch64.exe tags_dispatch.cpp -lole32
//                -loleaut32 -luuid
//            (i686-w64-mingw32-g++ and tags_dispatch32.exe for the 32-bit program)
// MSVC:      cl /EHsc /O2 /Fe:tags_dispatch64.exe tags_dispatch.cpp ole32.lib oleaut32.lib uuid.lib
#include <windows.h>
#include <oleauto.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A failed call: the control's runtime error number and its text, or the
// HRESULT of a call that never reached it.
struct CallFailed {
    // Either the low 16 bits of the error the control raised, or a whole HRESULT when the call
    // failed on the way to it. printTags shows it in decimal, wmain in hexadecimal.
    long number;
    std::wstring description;
};

// Owns one VARIANT from VariantInit to VariantClear, which also frees a string held in it. It
// can't be copied, because two owners would free the same BSTR.
class Variant {
public:
    Variant() { VariantInit(&value); }
    ~Variant() { VariantClear(&value); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
    // Converts in place, so the held value is a string afterwards. A value with no text form gives
    // an empty string, which printField then leaves out.
    std::wstring text() {
        if (FAILED(VariantChangeType(&value, &value, 0, VT_BSTR))) return L"";
        return value.bstrVal ? std::wstring(value.bstrVal, SysStringLen(value.bstrVal)) : L"";
    }
    // Also converts in place. A failed conversion gives 0, which printTags treats as nothing to
    // show: no track line, no text frames, no audio line.
    long number() {
        if (FAILED(VariantChangeType(&value, &value, 0, VT_I4))) return 0;
        return value.lVal;
    }
    VARIANT value;
};

// Holds one IDispatch reference, and every member access goes through invoke by name. COM must be
// initialised on the thread for this object's whole life, its destructor included.
class Control {
public:
    Control() {
        CLSID clsid{};
        HRESULT hr = CLSIDFromProgID(L"KoratelTavrix3.Tavrix", &clsid);
        // hr carries over from the lookup, so an unknown program identifier and a failed creation
        // end in the same throw.
        if (SUCCEEDED(hr))
            hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                  reinterpret_cast<void**>(&dispatch_));
        if (FAILED(hr)) throw CallFailed{hr, L"cannot create KoratelTavrix3.Tavrix: is it registered?"};
    }
    // Needs no null test: if the constructor throws, this destructor doesn't run.
    ~Control() { dispatch_->Release(); }
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    void put(const wchar_t* name, const std::wstring& text) {
        Variant value;
        value.value.vt = VT_BSTR;
        // The Variant owns the new string, so it is freed even when invoke throws.
        value.value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        // IDispatch takes the new value of a property as a named argument with this reserved ID;
        // passed as a plain positional argument it would not be recognised as the value.
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{&value.value, &named, 1, 1};
        Variant ignored;
        invoke(name, DISPATCH_PROPERTYPUT, params, ignored);
    }
    void get(const wchar_t* name, Variant& result) {
        DISPPARAMS params{};
        invoke(name, DISPATCH_PROPERTYGET, params, result);
    }
    std::wstring text(const wchar_t* name) {
        Variant result;
        get(name, result);
        return result.text();
    }
    long number(const wchar_t* name) {
        Variant result;
        get(name, result);
        return result.number();
    }
    // A method with no argument, or with one: by reference, as declared.
    void call(const wchar_t* name, Variant& result) {
        DISPPARAMS params{};
        invoke(name, DISPATCH_METHOD, params, result);
    }
    std::wstring call(const wchar_t* name, short frameNumber) {
        VARIANT argument;
        argument.vt = VT_I2 | VT_BYREF;
        // Points at this function's own copy of the number, so a callee that writes through the
        // reference can't disturb the caller's loop counter. A by-reference VARIANT owns nothing
        // and needs no clearing.
        argument.piVal = &frameNumber;
        DISPPARAMS params{&argument, nullptr, 1, 0};
        Variant result;
        invoke(name, DISPATCH_METHOD, params, result);
        return result.text();
    }
    // DecodeTCON empties the string it is given by reference.
    std::wstring decodeTcon(const std::wstring& text) {
        // A separate BSTR, because the callee may free it and put another in its place. The
        // caller's text stays intact, and whatever argumentText holds afterwards is freed here on
        // both paths.
        BSTR argumentText = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        VARIANT argument;
        argument.vt = VT_BSTR | VT_BYREF;
        argument.pbstrVal = &argumentText;
        DISPPARAMS params{&argument, nullptr, 1, 0};
        Variant result;
        try {
            invoke(L"DecodeTCON", DISPATCH_METHOD, params, result);
        } catch (...) {
            SysFreeString(argumentText);
            throw;
        }
        SysFreeString(argumentText);
        return result.text();
    }

private:
    // Looks the name up anew at each call, then invokes it. Every failure leaves as CallFailed, so
    // callers never see an HRESULT.
    void invoke(const wchar_t* name, WORD flags, DISPPARAMS& params, Variant& result) {
        DISPID id = 0;
        LPOLESTR names = const_cast<LPOLESTR>(name);
        HRESULT hr = dispatch_->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id);
        if (FAILED(hr)) throw CallFailed{hr, std::wstring(L"no member ") + name};
        EXCEPINFO exception{};
        // A property put has no return value, so no place for a result is passed.
        hr = dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                               flags == DISPATCH_PROPERTYPUT ? nullptr : &result.value, &exception, nullptr);
        // This code means the member itself raised an error and described it in exception; other
        // failures carry only hr.
        if (hr == DISP_E_EXCEPTION) {
            // A server may put off filling in the details, so this has to run before any field is
            // read.
            if (exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
            // Keeps the low word: 0x800A0035 becomes 0x35, which is 53. The description is copied
            // here because the strings are freed next.
            CallFailed failed{exception.scode & 0xFFFF,
                              exception.bstrDescription ? exception.bstrDescription : L""};
            // The caller of Invoke owns these three strings. SysFreeString accepts null for those
            // left unset.
            SysFreeString(exception.bstrSource);
            SysFreeString(exception.bstrDescription);
            SysFreeString(exception.bstrHelpFile);
            throw failed;
        }
        if (FAILED(hr)) throw CallFailed{hr, std::wstring(L"call of ") + name + L" failed"};
    }

    IDispatch* dispatch_ = nullptr;
};

// Converts in two passes: the first call only returns the number of bytes needed, the second fills
// a string of that size.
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

// Filename must be set before Read, and Read must succeed before the tags are fetched. A failed
// Read is printed and the walk goes on; a failure of any other member leaves this function and
// ends the program's walk.
void printTags(Control& control, const std::wstring& path, const std::wstring& shown) {
    static const wchar_t* const tagNames[] = {L"none", L"ID3v1", L"ID3v2", L"ID3v1 and ID3v2"};
    static const wchar_t* const modeNames[] = {L"stereo", L"joint stereo", L"dual channel", L"mono"};
    print(shown);
    control.put(L"Filename", path);
    try {
        Variant ignored;
        control.call(L"Read", ignored);
    } catch (const CallFailed& e) {
        print(L"  Error " + std::to_wstring(e.number) + L": " + e.description);
        return;
    }
    // The mask keeps the index within the four names.
    print(std::wstring(L"  Tags: ") + tagNames[control.number(L"HaveTag") & 3]);
    for (const wchar_t* field : {L"Song", L"Artist", L"Album", L"Year", L"Comment"})
        printField(field, control.text(field));
    if (const long track = control.number(L"Track"); track > 0) printField(L"Track", std::to_wstring(track));
    printField(L"Genre", control.text(L"Genre"));
    Variant count;
    control.call(L"TextFrameNum", count);
    // Frames are numbered from 1, and i is a short because the argument goes as a reference to
    // VT_I2.
    for (short i = 1, n = static_cast<short>(count.number()); i <= n; ++i) {
        const std::wstring name = control.call(L"TextFrameName", i);
        std::wstring text = control.call(L"TextFrame", i);
        if (name == L"TCON") text += L" = " + control.decodeTcon(text);
        printField(name.c_str(), text);
    }
    if (control.number(L"Bitrate") > 0)
        print(L"  Audio: MPEG " + control.text(L"MPEGVersion") + L" layer " + control.text(L"Layer") + L", " +
              control.text(L"Bitrate") + L" kbit/s, " + control.text(L"Frequency") + L" Hz, " +
              modeNames[control.number(L"Mode") & 3] + L", " + control.text(L"Length") + L" s");
}

// Compares from the last dot, ignoring case: "a.b.MP3" matches, while "mp3" without a dot doesn't.
bool isMp3(const std::wstring& name) {
    const auto dot = name.find_last_of(L'.');
    return dot != std::wstring::npos && CompareStringOrdinal(name.c_str() + dot, -1, L".mp3", -1, TRUE) == CSTR_EQUAL;
}

// folder's MP3 files, then its folders, each in the order of their names;
// shown is the folder as printed, relative to the one given.
void walk(Control& control, const std::wstring& folder, const std::wstring& shown) {
    std::vector<std::wstring> files, folders;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    // A folder that can't be listed is passed over without a message, even the one named on the
    // command line.
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        const std::wstring name = found.cFileName;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Following these two entries would make the recursion endless.
            if (name != L"." && name != L"..") folders.push_back(name);
        } else if (isMp3(name)) {
            files.push_back(name);
        }
    } while (FindNextFileW(search, &found));
    // Closed before the recursion, so only one search is open at a time however deep the folders
    // go.
    FindClose(search);
    // Orders by character code, so "B" comes before "a".
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const std::wstring& name : files) printTags(control, folder + L"\\" + name, shown + name);
    // With C:\Music given, the folder Live is opened as C:\Music\Live and its files are shown as
    // Live\name.
    for (const std::wstring& name : folders) walk(control, folder + L"\\" + name, shown + name + L"\\");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tags_dispatch FOLDER\n");
        return 2;
    }
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
    int status = 0;
    try {
        // Declared inside the try block so that it is released before CoUninitialize, on the error
        // path too.
        Control control;
        std::wstring folder = argv[1];
        while (folder.size() > 1 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
        walk(control, folder, L"");
    } catch (const CallFailed& e) {
        std::fprintf(stderr, "tags_dispatch: %ls (0x%08lX)\n", e.description.c_str(), static_cast<unsigned long>(e.number));
        status = 1;
    }
    CoUninitialize();
    return status;
}
