// Reads a file with the control as COM finds it among the user's classes
// alone (HKEY_CURRENT_USER\Software\Classes), step by step: the program
// identifier's CLSID, that class's server file, its class factory, and the
// type library where its key says. Wine 8 does not merge the user's classes
// into HKEY_CLASSES_ROOT, so no script there creates such a control by name.
//   tavrix_release_user_read FILE
// Prints the file's Song and Artist, one a line; exits with 1 when a step
// fails, saying which.
#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <string>

namespace {

// Returns the exit status along with the message, so that a caller can report a step and leave in
// one statement.
int failed(const char* step) {
    std::printf("failed: %s\n", step);
    return 1;
}

// Reads the key's default value. A missing key, a value that is no string and one longer than 1023
// characters all come back empty, which the callers take as absent.
std::wstring userClassValue(const std::wstring& key) {
    wchar_t data[1024];
    DWORD size = sizeof data;
    if (RegGetValueW(HKEY_CURRENT_USER, (L"Software\\Classes\\" + key).c_str(), nullptr, RRF_RT_REG_SZ, nullptr, data,
                     &size) != ERROR_SUCCESS)
        return L"";
    return data;
}

// The first call measures, the second converts. A length of -1 counts the terminating null too, so
// "Song" takes 5 bytes and pop_back leaves 4.
std::string utf8(const wchar_t* text) {
    std::string out(WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    out.pop_back();
    return out;
}

// Looks the name up first and calls by its number; when the lookup fails, its HRESULT is returned
// and nothing is invoked.
HRESULT invoke(IDispatch& control, const wchar_t* name, WORD flags, DISPPARAMS& params, VARIANT* result) {
    DISPID id = 0;
    LPOLESTR names = const_cast<LPOLESTR>(name);
    HRESULT hr = control.GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id);
    if (SUCCEEDED(hr)) hr = control.Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr, nullptr);
    return hr;
}

int readWith(IDispatch& control, const wchar_t* file) {
    VARIANT filename;
    filename.vt = VT_BSTR;
    filename.bstrVal = SysAllocString(file);
    // A property put has to pass its new value as an argument named DISPID_PROPERTYPUT, hence one
    // argument of which one is named.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS put{&filename, &named, 1, 1};
    const HRESULT hr = invoke(control, L"Filename", DISPATCH_PROPERTYPUT, put, nullptr);
    // Freed before hr is examined, so that the string is released on the failing path too.
    VariantClear(&filename);
    if (FAILED(hr)) return failed("put Filename");
    DISPPARAMS none{};
    VARIANT ignored;
    VariantInit(&ignored);
    if (FAILED(invoke(control, L"Read", DISPATCH_METHOD, none, &ignored))) return failed("Read");
    for (const wchar_t* property : {L"Song", L"Artist"}) {
        VARIANT value;
        VariantInit(&value);
        if (FAILED(invoke(control, property, DISPATCH_PROPERTYGET, none, &value)) || value.vt != VT_BSTR)
            return failed("a property's get");
        // In COM a null BSTR stands for an empty string, so it prints an empty line.
        std::printf("%s\n", utf8(value.bstrVal ? value.bstrVal : L"").c_str());
        VariantClear(&value);
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavrix_release_user_read FILE\n");
        return 2;
    }
    const std::wstring clsidText = userClassValue(L"KoratelTavrix3.Tavrix\\CLSID");
    CLSID clsid{};
    if (clsidText.empty() || FAILED(CLSIDFromString(clsidText.c_str(), &clsid)))
        return failed("the program identifier's CLSID");
    const std::wstring server = userClassValue(L"CLSID\\" + clsidText + L"\\InprocServer32");
    if (server.empty()) return failed("the class's server file");
    // Builds TypeLib\id\version\409\win64, or win32 in a 32-bit process, from two values of the
    // class's key. server isn't empty here, so a missing key, read as empty, also fails the
    // comparison below.
    const std::wstring library = userClassValue(L"TypeLib\\" + userClassValue(L"CLSID\\" + clsidText + L"\\TypeLib") +
                                                L"\\" + userClassValue(L"CLSID\\" + clsidText + L"\\Version") +
                                                (sizeof(void*) == 8 ? L"\\409\\win64" : L"\\409\\win32"));
    if (library != server) return failed("the type library's key");

    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return failed("CoInitializeEx");
    // From here on, failures set status instead of returning, so that CoUninitialize is reached on
    // each path.
    int status = 1;
    ITypeLib* typeLibrary = nullptr;
    // REGKIND_NONE loads the library without registering it, which leaves the registry under test
    // as it was.
    if (FAILED(LoadTypeLibEx(library.c_str(), REGKIND_NONE, &typeLibrary))) {
        status = failed("the type library");
    } else {
        typeLibrary->Release();
        HMODULE module = LoadLibraryW(server.c_str());
        using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
        // Asks the server file for its factory directly, where CoCreateInstance would do its own
        // registry lookup. A file that doesn't load and one without the export both give null here
        // and are reported as the same step.
        const auto getClassObject =
            module ? reinterpret_cast<GetClassObject>(reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")))
                   : nullptr;
        IClassFactory* factory = nullptr;
        IDispatch* control = nullptr;
        if (!getClassObject || FAILED(getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)))) {
            status = failed("the class factory");
        } else if (FAILED(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&control)))) {
            status = failed("the control");
        } else {
            status = readWith(*control, argv[1]);
            // The control goes before its factory, and both before CoUninitialize, since
            // interfaces must not be used after COM is shut down.
            control->Release();
        }
        if (factory) factory->Release();
    }
    CoUninitialize();
    std::fflush(stdout);
    return status;
}
