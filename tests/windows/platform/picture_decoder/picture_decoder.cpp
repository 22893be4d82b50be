// The outside picture decoder for the Windows tests: an in-process automation
// object under the program identifier "PaintX.PictureDecoder.1" whose one
// method LoadPicture(path) decodes the file through the Windows Imaging
// Component into an OLE picture. It is not registered: the tests reach it
// through an activation context of its manifest, as a program without
// registration does.
#include <windows.h>
#include <olectl.h>
#include <wincodec.h>

#include <atomic>

namespace {

// {A84E9882-807B-4888-9F36-2D6AF83B7382}
constexpr CLSID kDecoderClassId = {0xa84e9882, 0x807b, 0x4888, {0x9f, 0x36, 0x2d, 0x6a, 0xf8, 0x3b, 0x73, 0x82}};
constexpr wchar_t kProgId[] = L"PaintX.PictureDecoder.1";
constexpr DISPID kLoadPictureId = 1;
// The low word 0x01E1 is 481 in decimal. The cast is needed because the literal is unsigned and
// too large for a signed HRESULT.
constexpr HRESULT kInvalidPicture = static_cast<HRESULT>(0x800A01E1);  // runtime error 481

// Each Decoder counts itself here from constructor to destructor, and LockServer moves the second
// counter. DllCanUnloadNow answers S_OK only while both are zero. They are atomic, so calls from
// several threads lose no step.
std::atomic<long> liveObjects{0};
std::atomic<long> serverLocks{0};

// Owns one COM reference and releases it at the end of the scope, so every early return cleans up.
// A holder that was never filled stays null and releases nothing. out() does not release an
// earlier pointer, so each holder is filled once.
template <class T>
struct Released {
    T* p = nullptr;
    ~Released() {
        if (p) p->Release();
    }
    T** out() { return &p; }
    T* operator->() const { return p; }
};

// The first frame of an image file as a 32-bit top-down DIB section.
HRESULT decodeToBitmap(const wchar_t* path, HBITMAP& bitmap) {
    Released<IWICImagingFactory> factory;
    // COM must already be initialised on the calling thread, since nothing here does it.
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  reinterpret_cast<void**>(factory.out()));
    if (FAILED(hr)) return hr;
    Released<IWICBitmapDecoder> decoder;
    hr = factory->CreateDecoderFromFilename(path, nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                            decoder.out());
    if (FAILED(hr)) return hr;
    Released<IWICBitmapFrameDecode> frame;
    if (FAILED(hr = decoder->GetFrame(0, frame.out()))) return hr;
    Released<IWICFormatConverter> converter;
    if (FAILED(hr = factory->CreateFormatConverter(converter.out()))) return hr;
    // Whatever the file's own pixel format, the converter delivers four bytes per pixel in blue,
    // green, red, alpha order, which is the byte order of a 32-bit DIB. No palette is needed
    // because the target format is not indexed.
    hr = converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                               WICBitmapPaletteTypeCustom);
    if (FAILED(hr)) return hr;
    UINT width = 0, height = 0;
    if (FAILED(hr = converter->GetSize(&width, &height))) return hr;
    // The limit of 16384 a side keeps the sizes below within 32 bits: a row takes at most 65536
    // bytes and the whole image 65536 * 16384 = 1073741824.
    if (width == 0 || height == 0 || width > 0x4000 || height > 0x4000) return E_FAIL;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    // A negative height makes the DIB top-down, matching the row order in which the converter
    // copies. With a positive one the picture would stand on its head.
    info.bmiHeader.biHeight = -static_cast<LONG>(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP made = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!made) return E_OUTOFMEMORY;
    // Rows of 32-bit pixels are always DWORD aligned, so the stride needs no padding: a 7 by 5
    // image has rows of 28 bytes and 140 bytes in all.
    hr = converter->CopyPixels(nullptr, width * 4, width * height * 4, static_cast<BYTE*>(bits));
    if (FAILED(hr)) {
        DeleteObject(made);
        return hr;
    }
    // The caller's handle is set on success only, and from here the caller owns the bitmap.
    bitmap = made;
    return S_OK;
}

// A late-bound object: GetIDsOfNames turns the method's name into kLoadPictureId, and Invoke
// checks the call, decodes the file and wraps the bitmap as a picture. It is created with one
// reference, which belongs to its creator, and deletes itself when the last one goes.
class Decoder final : public IDispatch {
public:
    Decoder() { ++liveObjects; }
    ~Decoder() { --liveObjects; }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IDispatch) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The new count is kept in a local because the member is gone once the object has deleted
        // itself.
        const long left = --references_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        // Only a lone method name is looked up. A request that also names arguments has a count
        // above 1 and is refused.
        if (count != 1) return DISP_E_UNKNOWNNAME;
        if (_wcsicmp(names[0], L"LoadPicture") != 0) {
            ids[0] = DISPID_UNKNOWN;
            return DISP_E_UNKNOWNNAME;
        }
        ids[0] = kLoadPictureId;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                                     EXCEPINFO* exception, UINT*) override {
        if (id != kLoadPictureId) return DISP_E_MEMBERNOTFOUND;
        // The flags are a mask, so a call that combines method and property-get, as script callers
        // often make, passes too.
        if (!(flags & DISPATCH_METHOD)) return DISP_E_MEMBERNOTFOUND;
        if (!parameters || parameters->cArgs != 1) return DISP_E_BADPARAMCOUNT;
        const VARIANT& argument = parameters->rgvarg[0];
        // Points at the string inside the caller's argument, so nothing is copied or freed here.
        // Three forms are taken: a string by reference, a string by value, and a reference to a
        // variant that itself holds a string by value.
        const BSTR* path = nullptr;
        if (V_VT(&argument) == (VT_BYREF | VT_BSTR)) path = V_BSTRREF(&argument);
        else if (V_VT(&argument) == VT_BSTR) path = &V_BSTR(&argument);
        else if (V_VT(&argument) == (VT_BYREF | VT_VARIANT) && V_VT(V_VARIANTREF(&argument)) == VT_BSTR)
            path = &V_BSTR(V_VARIANTREF(&argument));
        if (!path) return DISP_E_TYPEMISMATCH;

        HBITMAP bitmap = nullptr;
        // A null BSTR stands for an empty string, so the decoder gets an empty path in its place.
        HRESULT hr = decodeToBitmap(*path ? *path : L"", bitmap);
        IPictureDisp* picture = nullptr;
        if (SUCCEEDED(hr)) {
            PICTDESC description{};
            description.cbSizeofstruct = sizeof description;
            description.picType = PICTYPE_BITMAP;
            description.bmp.hbitmap = bitmap;
            // TRUE hands the bitmap to the picture, which deletes it with itself. Only when the
            // creation fails is the bitmap still ours to delete.
            hr = OleCreatePictureIndirect(&description, IID_IPictureDisp, TRUE, reinterpret_cast<void**>(&picture));
            if (FAILED(hr)) DeleteObject(bitmap);
        }
        // Every failure, be it a missing file, an unknown format or an oversized image, reaches
        // the caller as the same exception. The original HRESULT is dropped, and the caller frees
        // the two strings.
        if (FAILED(hr)) {
            if (exception) {
                *exception = EXCEPINFO{};
                exception->bstrSource = SysAllocString(kProgId);
                exception->bstrDescription = SysAllocString(L"Invalid picture");
                exception->scode = kInvalidPicture;
            }
            return DISP_E_EXCEPTION;
        }
        // The picture's single reference moves into the result without an AddRef. A caller that
        // wants no result would leak it, so it is released instead, and the bitmap goes with it.
        if (result) {
            VariantInit(result);
            V_VT(result) = VT_DISPATCH;
            V_DISPATCH(result) = picture;
        } else {
            picture->Release();
        }
        return S_OK;
    }

private:
    std::atomic<long> references_{1};
};

// One static object serves every request and lives as long as the module. Its reference counts are
// therefore constants, and QueryInterface hands out the pointer without counting.
class Factory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* decoder = new (std::nothrow) Decoder;
        if (!decoder) return E_OUTOFMEMORY;
        const HRESULT hr = decoder->QueryInterface(iid, out);
        // Drops the creator's reference. After a successful QueryInterface the count goes from 2
        // to 1, the caller's; after a refused interface it goes from 1 to 0 and the decoder is
        // deleted.
        decoder->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        lock ? ++serverLocks : --serverLocks;
        return S_OK;
    }
};

Factory factory;

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    // Nothing here depends on threads starting or ending, so those notifications are switched off.
    if (reason == DLL_PROCESS_ATTACH) DisableThreadLibraryCalls(instance);
    return TRUE;
}

HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID classId, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (classId != kDecoderClassId) return CLASS_E_CLASSNOTAVAILABLE;
    return factory.QueryInterface(iid, out);
}

HRESULT STDAPICALLTYPE DllCanUnloadNow() { return liveObjects == 0 && serverLocks == 0 ? S_OK : S_FALSE; }

}  // extern "C"
