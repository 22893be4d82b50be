#pragma once
// A property bag kept in a JSON form file, as the command-line host saves its
// one control. Values keep their types (string, 16-bit, 32-bit, boolean,
// picture, the null object) and the order in which they were written; a key
// written twice is read back twice, in that order. Pictures are kept as PNG
// images, made and read by the host's codec, which outlives the bag.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/host_platform.h"
#include "platform/file_access.h"
#include "platform/property_bag.h"

namespace tavrix::cli {

class JsonFormBag final : public PropertyBag {
public:
    explicit JsonFormBag(const PngCodec& png) : png_(&png) {}

    // Raises 53 for a missing file and 321 for one that is no form file.
    static JsonFormBag load(FileAccess& files, const Text& path, const PngCodec& png);
    void save(FileAccess& files, const Text& path) const;

    static JsonFormBag fromJson(std::string_view json, const PngCodec& png);
    // A value equal to its default is left out, unless its key is written
    // more than once: leaving out one of those would shift the others.
    std::string toJson() const;

    Variant readProperty(const Text& key, const Variant& defaultValue) override;
    void writeProperty(const Text& key, const Variant& value, const Variant& defaultValue) override;

private:
    struct Entry {
        Text key;
        Variant value;
        std::optional<Variant> defaultValue;  // none for entries read from a file
    };
    const PngCodec* png_;
    std::vector<Entry> entries_;
    std::map<Text, std::size_t> timesRead_;
};

}  // namespace tavrix::cli
