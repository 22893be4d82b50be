#pragma once
// An owned reference to a COM interface: released when it goes.
#include <unknwn.h>

#include <utility>

namespace tavrix::windows_platform {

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

}  // namespace tavrix::windows_platform
