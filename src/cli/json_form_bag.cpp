/*
 * Keeps a form's properties as an ordered list of entries and stores them as a JSON document.
 * fromJson checks a document and fills the list; readProperty hands the values out, writeProperty
 * appends to the list and toJson writes it back. A key may occur more than once, and its values
 * are told apart only by their order, so loading, saving and reading all keep that order.
 * Malformed documents are reported through invalid.
 */
#include "cli/json_form_bag.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "base/rgba_picture.h"
#include "cli/base64.h"

namespace tavrix::cli {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kFormat = "tavrix-form";
// fromJson accepts this number alone, so raising it shuts out existing files unless the check
// there is widened too.
constexpr int kVersion = 1;

// Being noreturn, it can end a function that returns a value, as in valueFromJson, and the checks
// below can rely on the code after it not running.
[[noreturn]] void invalid(const std::string& why) {
    throw RuntimeError(err::InvalidFileFormat, standardErrorText(err::InvalidFileFormat) + ": " + why);
}

Json pictureToJson(const Picture& p, const PngCodec& png) {
    Json out = {{"Kind", static_cast<int>(p.kind())}};
    // An empty picture is saved as its Kind alone. Width and Height, written below for the others,
    // are not used by pictureFromJson, which takes the size from the image.
    if (p.isEmpty()) return out;
    out["Width"] = p.widthPixels();
    out["Height"] = p.heightPixels();
    out["Png"] = base64Encode(png.encode(p));
    return out;
}

PictureRef pictureFromJson(const Json& j, const PngCodec& codec) {
    if (!j.is_object() || !j.contains("Kind") || !j["Kind"].is_number_integer()) invalid("a picture needs its Kind");
    const int kind = j["Kind"].get<int>();
    if (kind < 0 || kind > 3) invalid("unknown picture kind " + std::to_string(kind));
    // Kind 0 is the empty picture, so it is settled before a Png is demanded.
    if (kind == 0) return makeEmptyPicture();
    if (!j.contains("Png") || !j["Png"].is_string()) invalid("a picture needs its Png image");
    const auto png = base64Decode(j["Png"].get<std::string>());
    try {
        // A decoding error is replaced by the file format error, so that the caller learns that
        // the form file is at fault.
        return codec.decode(png, static_cast<PictureKind>(kind));
    } catch (const RuntimeError&) {
        invalid("a picture's Png is no PNG image");
    }
}

Json entryToJson(const Text& key, const Variant& value, const PngCodec& png) {
    Json out = {{"Key", toUtf8(key)}};
    // The Type names are part of the file format and must match those in valueFromJson. std::visit
    // needs a branch for each alternative, the VariantRef one included, although references are
    // resolved before the visit.
    std::visit(Overloaded{
                   [&](std::monostate) { out["Type"] = "empty"; },
                   [&](Integer i) { out["Type"] = "int16", out["Value"] = i; },
                   [&](Long l) { out["Type"] = "int32", out["Value"] = l; },
                   [&](double d) { out["Type"] = "double", out["Value"] = d; },
                   [&](VariantBool b) {
                       out["Type"] = "boolean";
                       if (b.value == VTrue || b.value == VFalse)
                           out["Value"] = b.value == VTrue;
                       else
                           out["Value"] = b.value;  // a host may keep any 16-bit value
                   },
                   [&](const Text& t) { out["Type"] = "string", out["Value"] = toUtf8(t); },
                   [&](const ObjectRef& o) {
                       // Only pictures are saved with their content. Other objects leave just
                       // their type, and come back as ObjectRef::other().
                       switch (o.kind) {
                           case ObjectRef::Kind::Nothing: out["Type"] = "nothing"; break;
                           case ObjectRef::Kind::Picture:
                               out["Type"] = "picture", out["Value"] = pictureToJson(*o.picture, png);
                               break;
                           case ObjectRef::Kind::Other: out["Type"] = "object"; break;
                       }
                   },
                   [&](VariantRef) { invalid("a reference cannot be saved"); },
               },
               static_cast<const VariantBase&>(dereferenced(value)));
    return out;
}

template <class T>
T integerValue(const Json& v, const std::string& type) {
    if (!v.is_number_integer()) invalid(type + " value must be an integer");
    const auto n = v.get<std::int64_t>();
    // The range is checked at 64 bits, before the cast: 40000 as an int16 is refused, where the
    // cast alone would give -25536.
    if (n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
        invalid(type + " value " + std::to_string(n) + " is out of its range");
    return static_cast<T>(n);
}

// Relies on fromJson having checked that Type is present and a string.
Variant valueFromJson(const Json& entry, const PngCodec& png) {
    const std::string type = entry["Type"].get<std::string>();
    // A const Json must not be indexed with an absent key, hence the contains test. A missing
    // Value becomes null, which the types that need a value then refuse.
    const Json& v = entry.contains("Value") ? entry["Value"] : Json();
    if (type == "empty") return {};
    if (type == "int16") return integerValue<Integer>(v, type);
    if (type == "int32") return integerValue<Long>(v, type);
    if (type == "double") {
        // Whole numbers pass as well, so 3 is read as 3.0.
        if (!v.is_number()) invalid("double value must be a number");
        return v.get<double>();
    }
    if (type == "boolean") {
        // The counterpart of entryToJson: true and false for the two usual values, an integer for
        // the rest.
        if (v.is_boolean()) return VariantBool{toVBool(v.get<bool>())};
        return VariantBool{integerValue<VBool>(v, type)};
    }
    if (type == "string") {
        if (!v.is_string()) invalid("string value must be a string");
        return fromUtf8(v.get<std::string>());
    }
    if (type == "picture") return ObjectRef::of(pictureFromJson(v, png));
    if (type == "nothing") return ObjectRef::nothing();
    if (type == "object") return ObjectRef::other();
    invalid("unknown type " + type);
}

}  // namespace

JsonFormBag JsonFormBag::fromJson(std::string_view text, const PngCodec& png) {
    // With exceptions turned off, a syntax error gives a discarded value, which is reported like
    // the other format errors.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) invalid("not JSON");
    if (!doc.is_object() || !doc.contains("Format") || !doc["Format"].is_string() || doc["Format"] != kFormat)
        invalid("not a Tavrix form file");
    if (!doc.contains("Version") || doc["Version"] != kVersion) invalid("unknown version");
    if (!doc.contains("Properties") || !doc["Properties"].is_array()) invalid("no Properties list");
    JsonFormBag bag(png);
    for (const Json& entry : doc["Properties"]) {
        if (!entry.is_object() || !entry.contains("Key") || !entry["Key"].is_string() || !entry.contains("Type") ||
            !entry["Type"].is_string())
            invalid("every property needs a Key and a Type");
        // A loaded entry has no default to compare with, so toJson writes it again even if it
        // equals the control's default.
        bag.entries_.push_back({fromUtf8(entry["Key"].get<std::string>()), valueFromJson(entry, png), std::nullopt});
    }
    return bag;
}

std::string JsonFormBag::toJson() const {
    std::map<Text, int> writes;
    // Counts the writes per key, because a value equal to its default may be left out only if its
    // key occurs once. If a key was written as 0, its default, and then as 5, leaving out the 0
    // would make the first read return 5.
    for (const Entry& e : entries_) ++writes[e.key];
    Json properties = Json::array();
    for (const Entry& e : entries_) {
        if (writes[e.key] == 1 && e.defaultValue && sameValue(e.value, *e.defaultValue)) continue;
        properties.push_back(entryToJson(e.key, e.value, *png_));
    }
    const Json doc = {{"Format", kFormat}, {"Version", kVersion}, {"Properties", properties}};
    return doc.dump(2) + "\n";
}

JsonFormBag JsonFormBag::load(FileAccess& files, const Text& path, const PngCodec& png) {
    const auto file = files.openForReading(path);
    std::string text(static_cast<std::size_t>(file->length()), '\0');
    const std::size_t got = file->readAt(0, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
    // Drops the unfilled end of the buffer after a short read, whose NUL characters would spoil
    // the parse.
    text.resize(got);
    return fromJson(text, png);
}

void JsonFormBag::save(FileAccess& files, const Text& path) const {
    // The text is made before the file is opened, so a value that cannot be saved raises its error
    // without touching the file.
    const std::string text = toJson();
    const auto file = files.openForWriting(path);
    file->writeAt(0, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

Variant JsonFormBag::readProperty(const Text& key, const Variant& defaultValue) {
    // The n-th read of a key gets the n-th value saved under it.
    std::size_t wanted = timesRead_[key]++;
    for (const Entry& e : entries_)
        if (e.key == key && wanted-- == 0) return e.value;
    return defaultValue;
}

void JsonFormBag::writeProperty(const Text& key, const Variant& value, const Variant& defaultValue) {
    // References are resolved at the time of writing, so the bag keeps the values themselves.
    // Nothing is replaced: a second write of a key adds a second entry.
    entries_.push_back({key, dereferenced(value), dereferenced(defaultValue)});
}

}  // namespace tavrix::cli
