#pragma once
// What the Windows side owns, each kind released by its own type when it
// goes: COM references, VARIANTs, BSTRs (alone and in an EXCEPINFO), kernel
// handles, registry keys, GDI objects and device contexts, cursors, and
// global and local memory with their locks. Nothing is released by hand, so
// that a failure between taking a thing and handing it on cannot leak it.
#include <windows.h>
#include <oaidl.h>
#include <oleauto.h>
#include <unknwn.h>

#include <utility>

namespace tavrix::windows_platform {

// --- COM references --------------------------------------------------------------

template <class I>
class ComRef {
public:
    ComRef() = default;
    // Takes over a reference the caller owns.
    static ComRef adopt(I* p) {
        ComRef r;
        r.p_ = p;
        return r;
    }
    // Adds a reference of its own.
    static ComRef share(I* p) {
        if (p) p->AddRef();
        return adopt(p);
    }
    ComRef(const ComRef& other) : p_(other.p_) {
        if (p_) p_->AddRef();
    }
    ComRef(ComRef&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ComRef& operator=(ComRef other) noexcept {
        std::swap(p_, other.p_);
        return *this;
    }
    ~ComRef() {
        if (p_) p_->Release();
    }

    I* get() const { return p_; }
    I* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    // For the out parameter of a call that hands over a reference.
    I** put() {
        *this = ComRef();
        return &p_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    // A new reference for the caller.
    I* detach() { return std::exchange(p_, nullptr); }

    template <class Other>
    ComRef<Other> query(REFIID iid) const {
        ComRef<Other> other;
        if (p_) p_->QueryInterface(iid, other.putVoid());
        return other;
    }

private:
    I* p_ = nullptr;
};

// A new reference to an object for an out parameter: *out = object, counted.
template <class I>
I* newReference(I* object) {
    return ComRef<I>::share(object).detach();
}

// --- Automation values ---------------------------------------------------------------

// A VARIANT that clears itself. It is laid out as a VARIANT, so that an
// array of them is an array of VARIANTs (variantsOf), as DISPPARAMS wants.
class OwnedVariant {
public:
    OwnedVariant() { VariantInit(&v_); }
    ~OwnedVariant() { VariantClear(&v_); }
    OwnedVariant(const OwnedVariant&) = delete;
    OwnedVariant& operator=(const OwnedVariant&) = delete;
    OwnedVariant(OwnedVariant&& other) noexcept : v_(other.v_) { VariantInit(&other.v_); }
    OwnedVariant& operator=(OwnedVariant&& other) noexcept {
        std::swap(v_, other.v_);
        return *this;
    }

    VARIANT* get() { return &v_; }
    const VARIANT* get() const { return &v_; }
    VARIANT* operator->() { return &v_; }
    const VARIANT* operator->() const { return &v_; }
    // Cleared first, for a call that fills it.
    VARIANT* put() {
        VariantClear(&v_);
        return &v_;
    }
    // Hands the value to out, which the caller has cleared or never filled;
    // this one is empty afterwards.
    void moveTo(VARIANT* out) {
        *out = v_;
        VariantInit(&v_);
    }

private:
    VARIANT v_;
};
static_assert(sizeof(OwnedVariant) == sizeof(VARIANT));

inline VARIANT* variantsOf(OwnedVariant* values) { return reinterpret_cast<VARIANT*>(values); }

// A BSTR that frees itself. Null is the empty string, as automation has it.
class Bstr {
public:
    Bstr() = default;
    static Bstr adopt(BSTR b) {
        Bstr out;
        out.b_ = b;
        return out;
    }
    ~Bstr() { SysFreeString(b_); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    Bstr(Bstr&& other) noexcept : b_(std::exchange(other.b_, nullptr)) {}
    Bstr& operator=(Bstr&& other) noexcept {
        std::swap(b_, other.b_);
        return *this;
    }

    BSTR get() const { return b_; }
    BSTR* put() {
        SysFreeString(std::exchange(b_, nullptr));
        return &b_;
    }
    BSTR detach() { return std::exchange(b_, nullptr); }
    UINT length() const { return SysStringLen(b_); }

private:
    BSTR b_ = nullptr;
};

// The strings a failed Invoke leaves in its EXCEPINFO, freed with it.
class OwnedExcepInfo {
public:
    OwnedExcepInfo() = default;
    ~OwnedExcepInfo() { clear(); }
    OwnedExcepInfo(const OwnedExcepInfo&) = delete;
    OwnedExcepInfo& operator=(const OwnedExcepInfo&) = delete;

    EXCEPINFO* get() { return &info_; }
    EXCEPINFO* operator->() { return &info_; }
    // The deferred fields filled in, when the callee left that to the caller.
    void fillIn() {
        if (info_.pfnDeferredFillIn) {
            const auto fill = std::exchange(info_.pfnDeferredFillIn, nullptr);
            fill(&info_);
        }
    }

private:
    void clear() {
        SysFreeString(info_.bstrSource);
        SysFreeString(info_.bstrDescription);
        SysFreeString(info_.bstrHelpFile);
        info_ = EXCEPINFO{};
    }
    EXCEPINFO info_{};
};

// --- Handles -------------------------------------------------------------------------

// A handle of some kind, given back by Traits::release when it goes.
template <class Traits>
class OwnedHandle {
public:
    using Handle = typename Traits::Handle;

    OwnedHandle() = default;
    explicit OwnedHandle(Handle h) : h_(h) {}
    ~OwnedHandle() { reset(); }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    OwnedHandle(OwnedHandle&& other) noexcept : h_(other.release()) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        reset(other.release());
        return *this;
    }

    Handle get() const { return h_; }
    explicit operator bool() const { return Traits::valid(h_); }
    Handle* put() {
        reset();
        return &h_;
    }
    // For a call that takes the handle over.
    Handle release() { return std::exchange(h_, Traits::empty()); }
    void reset(Handle h = Traits::empty()) {
        const Handle old = std::exchange(h_, h);
        if (Traits::valid(old)) Traits::free(old);
    }

private:
    Handle h_ = Traits::empty();
};

// Kernel handles: files, events, threads, processes. CreateFileW's failure
// and the other calls' null are both no handle.
struct KernelHandleTraits {
    using Handle = HANDLE;
    static HANDLE empty() { return nullptr; }
    static bool valid(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void free(HANDLE h) { CloseHandle(h); }
};
using KernelHandle = OwnedHandle<KernelHandleTraits>;

struct RegKeyTraits {
    using Handle = HKEY;
    static HKEY empty() { return nullptr; }
    static bool valid(HKEY h) { return h != nullptr; }
    static void free(HKEY h) { RegCloseKey(h); }
};
using RegKey = OwnedHandle<RegKeyTraits>;

// Brushes, fonts, bitmaps, pens and regions, deleted with DeleteObject.
template <class H>
struct GdiObjectTraits {
    using Handle = H;
    static H empty() { return nullptr; }
    static bool valid(H h) { return h != nullptr; }
    static void free(H h) { DeleteObject(h); }
};
template <class H>
using GdiObject = OwnedHandle<GdiObjectTraits<H>>;

// A device context made by CreateCompatibleDC or CreateDC.
struct MemoryDcTraits {
    using Handle = HDC;
    static HDC empty() { return nullptr; }
    static bool valid(HDC h) { return h != nullptr; }
    static void free(HDC h) { DeleteDC(h); }
};
using MemoryDc = OwnedHandle<MemoryDcTraits>;

struct CursorTraits {
    using Handle = HCURSOR;
    static HCURSOR empty() { return nullptr; }
    static bool valid(HCURSOR h) { return h != nullptr; }
    static void free(HCURSOR h) { DestroyCursor(h); }
};
using OwnedCursor = OwnedHandle<CursorTraits>;

struct GlobalMemoryTraits {
    using Handle = HGLOBAL;
    static HGLOBAL empty() { return nullptr; }
    static bool valid(HGLOBAL h) { return h != nullptr; }
    static void free(HGLOBAL h) { GlobalFree(h); }
};
using GlobalMemory = OwnedHandle<GlobalMemoryTraits>;

struct LocalMemoryTraits {
    using Handle = HLOCAL;
    static HLOCAL empty() { return nullptr; }
    static bool valid(HLOCAL h) { return h != nullptr; }
    static void free(HLOCAL h) { LocalFree(h); }
};
using LocalMemory = OwnedHandle<LocalMemoryTraits>;

// The device context of a window (of the screen, for no window), given back
// with ReleaseDC.
class WindowDc {
public:
    explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDc() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};

// An object selected into a device context, the one before it put back.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
    ~SelectedObject() {
        if (previous_ && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// A moveable global block locked for its bytes while this lives.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL memory) : memory_(memory), bytes_(memory ? GlobalLock(memory) : nullptr) {}
    ~GlobalLockGuard() {
        if (bytes_) GlobalUnlock(memory_);
    }
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
    void* bytes() const { return bytes_; }

private:
    HGLOBAL memory_;
    void* bytes_;
};

}  // namespace tavrix::windows_platform
