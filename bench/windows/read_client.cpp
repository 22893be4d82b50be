// The benchmark's Windows host: one control, created unregistered through the
// application manifest, reads every file of a list through IDispatch alone.
//   tavrix_bench_client [--floor] LIST [PASSES]
// LIST names one file a line (UTF-8, Windows paths). For each file the host
// puts Filename, calls Read and gets Song, Artist, Bitrate and Length, all by
// dispatch ID after one GetIDsOfNames. Each pass over the list prints
//   pass N: read R, failed F, seconds S
// timed with the performance counter from the first put to the last get, so
// that neither the start of the process nor the creation of the control
// counts. Exits with 0 when every file of every pass was read.
//
// --floor does instead what bench/floor_reader.c does on Linux, through the
// system's file calls: open, size, 4 KB at the start, 128 bytes at the end,
// close. No control is created.
#include <objbase.h>
#include <oleauto.h>
#include <windows.h>

#include <array>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "windows/component/component_identity.h"

namespace {

std::string utf8(const wchar_t* text, int length) {
    if (length <= 0) return {};
    int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), bytes, nullptr, nullptr);
    return out;
}

// The list's lines as BSTRs, made before the clock starts: the names are the
// host's data, not the control's work. Empty lines are skipped.
bool readList(const wchar_t* path, std::vector<BSTR>& names) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    std::string bytes;
    std::array<char, 65536> chunk;
    DWORD got = 0;
    while (ReadFile(file, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) && got > 0)
        bytes.append(chunk.data(), got);
    CloseHandle(file);
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        size_t stop = end;
        if (stop > start && bytes[stop - 1] == '\r') --stop;
        if (stop > start) {
            int length = static_cast<int>(stop - start);
            int chars = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data() + start, length, nullptr, 0);
            if (chars == 0) return false;
            BSTR name = SysAllocStringLen(nullptr, static_cast<UINT>(chars));
            MultiByteToWideChar(CP_UTF8, 0, bytes.data() + start, length, name, chars);
            names.push_back(name);
        }
        start = end + 1;
    }
    return true;
}

struct Members {
    DISPID filename, read, song, artist, bitrate, length;
};

bool idsOf(IDispatch* control, Members& ids) {
    const std::array<std::pair<const wchar_t*, DISPID*>, 6> wanted{{{L"Filename", &ids.filename},
                                                                     {L"Read", &ids.read},
                                                                     {L"Song", &ids.song},
                                                                     {L"Artist", &ids.artist},
                                                                     {L"Bitrate", &ids.bitrate},
                                                                     {L"Length", &ids.length}}};
    for (auto [name, id] : wanted) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
        if (FAILED(control->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, id))) {
            std::fprintf(stderr, "the control has no member %s\n", utf8(name, static_cast<int>(wcslen(name))).c_str());
            return false;
        }
    }
    return true;
}

std::string utf8(BSTR text) {
    return text ? utf8(text, static_cast<int>(SysStringLen(text))) : std::string();
}

// What a failed call said, once, so that a broken run shows why. The
// control's runtime error number is the low word of its status code.
void reportFailure(BSTR name, const char* step, HRESULT hr, const EXCEPINFO& error) {
    const int number = error.scode ? static_cast<int>(error.scode & 0xFFFF) : error.wCode;
    std::fprintf(stderr, "%s failed for %s: 0x%08lx, error %d %s\n", step, utf8(name).c_str(),
                 static_cast<unsigned long>(hr), number, utf8(error.bstrDescription).c_str());
}

class Reader {
public:
    Reader(IDispatch* control, const Members& ids) : control_(control), ids_(ids) {}

    // Reads one file and the four properties; false when any call failed.
    bool readOne(BSTR name, bool reportErrors) {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_BSTR;
        value.bstrVal = name;  // borrowed: the put copies it
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS put{&value, &named, 1, 1};
        if (!call(ids_.filename, DISPATCH_PROPERTYPUT, put, nullptr, name, "Filename", reportErrors)) return false;
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        if (!call(ids_.read, DISPATCH_METHOD, none, nullptr, name, "Read", reportErrors)) return false;
        for (DISPID id : {ids_.song, ids_.artist, ids_.bitrate, ids_.length}) {
            VARIANT result;
            VariantInit(&result);
            bool ok = call(id, DISPATCH_PROPERTYGET, none, &result, name, "a property get", reportErrors);
            if (ok) note(id, result);
            VariantClear(&result);
            if (!ok) return false;
        }
        return true;
    }

    // Characters of the texts and the sum of the numbers: printed, so that
    // every result is used.
    long long textChars = 0;
    long long numbers = 0;

private:
    bool call(DISPID id, WORD flags, DISPPARAMS& args, VARIANT* result, BSTR name, const char* step,
              bool reportErrors) {
        EXCEPINFO error{};
        HRESULT hr = control_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &args, result, &error, nullptr);
        if (SUCCEEDED(hr)) return true;
        if (reportErrors) reportFailure(name, step, hr, error);
        SysFreeString(error.bstrSource);
        SysFreeString(error.bstrDescription);
        SysFreeString(error.bstrHelpFile);
        return false;
    }

    void note(DISPID id, const VARIANT& result) {
        if (result.vt == VT_BSTR)
            textChars += SysStringLen(result.bstrVal);
        else if (id == ids_.bitrate || id == ids_.length)
            numbers += result.vt == VT_I2 ? result.iVal : result.vt == VT_I4 ? result.lVal : 0;
    }

    IDispatch* control_;
    Members ids_;
};

// The floor of any reader on this system, for one file.
bool floorOne(BSTR name, unsigned& sum) {
    static unsigned char head[4096], tail[128];
    HANDLE file = CreateFileW(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    OVERLAPPED start{};
    OVERLAPPED end{};
    DWORD got = 0;
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 128 &&
              ReadFile(file, head, sizeof head, &got, &start) && got >= 10;
    if (ok) {
        const ULONGLONG at = static_cast<ULONGLONG>(size.QuadPart) - 128;
        end.Offset = static_cast<DWORD>(at);
        end.OffsetHigh = static_cast<DWORD>(at >> 32);
        ok = ReadFile(file, tail, sizeof tail, &got, &end) && got == sizeof tail;
    }
    CloseHandle(file);
    if (ok) sum += head[3] + tail[127];
    return ok;
}

template <typename ReadOne>
bool timePasses(const std::vector<BSTR>& names, int passes, ReadOne readOne) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    bool allRead = true;
    for (int pass = 1; pass <= passes; ++pass) {
        long read = 0;
        long failed = 0;
        LARGE_INTEGER start, stop;
        QueryPerformanceCounter(&start);
        for (BSTR name : names) {
            if (readOne(name, failed == 0 && allRead)) {
                ++read;
            } else {
                ++failed;
            }
        }
        QueryPerformanceCounter(&stop);
        double seconds = static_cast<double>(stop.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
        std::printf("pass %d: read %ld, failed %ld, seconds %.6f\n", pass, read, failed, seconds);
        if (failed > 0) allRead = false;
    }
    return allRead;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const bool floor = argc > 1 && std::wcscmp(argv[1], L"--floor") == 0;
    const int first = floor ? 2 : 1;
    if (argc - first < 1 || argc - first > 2) {
        std::fprintf(stderr, "usage: tavrix_bench_client [--floor] LIST [PASSES]\n");
        return 2;
    }
    int passes = argc - first == 2 ? _wtoi(argv[first + 1]) : 1;
    if (passes < 1) passes = 1;
    std::vector<BSTR> names;
    if (!readList(argv[first], names)) {
        const int length = static_cast<int>(wcslen(argv[first]));
        std::fprintf(stderr, "cannot read the list %s\n", utf8(argv[first], length).c_str());
        return 2;
    }

    bool allRead = true;
    if (floor) {
        unsigned sum = 0;
        allRead = timePasses(names, passes, [&sum](BSTR name, bool) { return floorOne(name, sum); });
        std::printf("bytes seen %u\n", sum & 1);
    } else {
        CoInitialize(nullptr);
        IDispatch* control = nullptr;
        HRESULT hr = CoCreateInstance(tavrix::component::identity().clsid, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IDispatch, reinterpret_cast<void**>(&control));
        if (FAILED(hr)) {
            std::fprintf(stderr, "cannot create the control: 0x%08lx\n", static_cast<unsigned long>(hr));
            return 2;
        }
        Members ids{};
        if (!idsOf(control, ids)) return 2;
        Reader reader(control, ids);
        allRead = timePasses(names, passes, [&reader](BSTR name, bool report) { return reader.readOne(name, report); });
        std::printf("text characters %lld, bitrate and length sum %lld\n", reader.textChars, reader.numbers);
        control->Release();
        CoUninitialize();
    }
    std::fflush(stdout);
    for (BSTR name : names) SysFreeString(name);
    return allRead ? 0 : 1;
}
