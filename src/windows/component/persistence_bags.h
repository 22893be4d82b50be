#pragma once
// The control's saved state through the container's bags: a property bag of
// the container's, and the container's stream that holds the control's own
// stream form (control/stream_form.h).
#include <ocidl.h>

#include <cstdint>
#include <optional>
#include <span>

#include "control/stream_form.h"
#include "platform/property_bag.h"

namespace tavrix::windows_platform::component {

// The container's IPropertyBag as the core's bag. A key the bag does not
// have gives the default; a refused write raises 75, and failure() keeps the
// bag's HRESULT, which is what a container is told.
class ComPropertyBag final : public PropertyBag {
public:
    ComPropertyBag(IPropertyBag& bag, IErrorLog* log) : bag_(bag), log_(log) {}
    Variant readProperty(const Text& key, const Variant& defaultValue) override;
    void writeProperty(const Text& key, const Variant& value, const Variant& defaultValue) override;
    HRESULT failure() const { return failure_; }

private:
    IPropertyBag& bag_;
    IErrorLog* log_;
    HRESULT failure_ = S_OK;
};

// A container's IStream as the source of a stream form. A read that fails
// ends the form there, and failure() keeps the stream's HRESULT, which is
// what a container is told rather than the form's 321. A read that says it
// gave more than it was asked for is no read to believe: it raises 321.
class StreamFormSource final : public FormSource {
public:
    explicit StreamFormSource(IStream& stream) : stream_(stream) {}
    std::size_t read(std::span<std::uint8_t> buffer) override;
    std::optional<std::uint64_t> bytesLeft() override;
    HRESULT failure() const { return failure_; }

private:
    IStream& stream_;
    HRESULT failure_ = S_OK;
};

}  // namespace tavrix::windows_platform::component
