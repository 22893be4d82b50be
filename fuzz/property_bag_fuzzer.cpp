// ReadProperties from a container's bag that hands back arbitrary values,
// each drawn from the input: any type, texts of any length, objects that are
// no pictures, pictures of any size and kind whose pixels may not match,
// references to values. A restore that fails must leave the control as it
// was; one that succeeds must save a form that restores to the same.
#include <cstdint>
#include <deque>
#include <memory>

#include "base/rgba_picture.h"
#include "fuzz/fuzz_platform.h"
#include "fuzz/saved_form_support.h"

namespace {

using namespace tavrix;

class FuzzBag final : public PropertyBag {
public:
    FuzzBag(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    Variant readProperty(const Text&, const Variant& defaultValue) override {
        const std::uint8_t choice = byte();
        if (choice % 16 == 0) return defaultValue;
        if (choice % 16 == 15) {
            // A reference to a value the bag keeps.
            kept_.push_back(value(byte()));
            return VariantRef{&kept_.back()};
        }
        return value(choice);
    }
    void writeProperty(const Text&, const Variant&, const Variant&) override {}

private:
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint32_t number(int bytes) {
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= std::uint32_t{byte()} << (8 * i);
        return v;
    }
    Variant value(std::uint8_t choice) {
        switch (choice % 16) {
            case 1: return Variant();
            case 2: return static_cast<Integer>(number(2));
            case 3: return static_cast<Long>(number(4));
            case 4: {
                const std::uint64_t bits = number(4) | std::uint64_t{number(4)} << 32;
                double d;
                __builtin_memcpy(&d, &bits, sizeof d);
                return d;
            }
            case 5: return VariantBool{static_cast<VBool>(number(2))};
            case 6: {
                Text t(number(1), u'\0');
                for (char16_t& c : t) c = static_cast<char16_t>(number(2));
                return t;
            }
            case 7: return Text(number(2), static_cast<char16_t>(number(2)));  // up to 65535 units
            case 8: return ObjectRef::nothing();
            case 9: return ObjectRef::other();
            case 10:
            case 11: {
                const auto kind = static_cast<PictureKind>(static_cast<std::int16_t>(number(2)));
                const auto width = static_cast<std::int32_t>(number(choice % 16 == 10 ? 4 : 1));
                const auto height = static_cast<std::int32_t>(number(choice % 16 == 10 ? 4 : 1));
                std::vector<std::uint8_t> pixels(number(1) * 4u);
                for (auto& p : pixels) p = byte();
                return ObjectRef::of(std::make_shared<const RgbaPicture>(kind, width, height, std::move(pixels)));
            }
            case 12: return ObjectRef::of(makeEmptyPicture());
            default: return Text(u"12");
        }
    }
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
    std::deque<Variant> kept_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static test::FakePlatform fake;
    Tavrix control(fake.platform);
    control.InitProperties();
    control.put_Filename(u"before.mp3");
    const std::vector<std::uint8_t> before = fuzz::savedBytes(control);
    FuzzBag bag(data, size);
    try {
        control.ReadProperties(bag);
    } catch (const RuntimeError& e) {
        const int n = e.number();
        if (n != err::TypeMismatch && n != err::Overflow && n != err::InvalidPicture) __builtin_trap();
        if (fuzz::savedBytes(control) != before) __builtin_trap();
        return 0;
    }
    fuzz::requireStableRestore(fake.platform, fuzz::savedBytes(control));
    return 0;
}
