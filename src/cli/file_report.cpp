/*
 * Reads one file through the control and turns what the control then holds into an ordered JSON
 * object, printed as one JSON line or as an aligned listing. A FileRead runs Read while its own
 * container and event sink are attached and keeps the outcome. makeReport then queries the same
 * control, so it has to run before that control reads another file. The order in which keys are
 * inserted is the order of both outputs, and the listing picks its layout from the shape of each
 * value.
 */
#include "cli/file_report.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <string_view>

#include "automation/type_library.h"
#include "cli/stop_reason.h"
#include "control/member_table.h"

namespace tavrix::cli {

namespace {

// The report shows a property's value as JSON: numbers, booleans, texts.
Json jsonOf(const Variant& value) {
    if (const auto* t = std::get_if<Text>(&value)) return toUtf8(*t);
    if (const auto* b = std::get_if<VariantBool>(&value)) return b->value != VFalse;
    if (const auto* i = std::get_if<Integer>(&value)) return *i;
    if (const auto* l = std::get_if<Long>(&value)) return *l;
    // Variants of other kinds, such as an object or an empty one, become JSON null.
    return nullptr;
}

// The property gets of the report, in their places.
const std::vector<const Member*>& reportedProperties() {
    // Built on the first call and kept, since the choice and order of rows depend only on the
    // member table; the pointers lead into that table.
    static const std::vector<const Member*> rows = [] {
        std::vector<const Member*> found;
        for (const Member& m : kMembers)
            if (m.reportOrder > 0) found.push_back(&m);
        std::sort(found.begin(), found.end(),
                  [](const Member* a, const Member* b) { return a->reportOrder < b->reportOrder; });
        return found;
    }();
    return rows;
}

// The constant of the property's enumeration with that value, or the number.
std::string enumName(const std::string& property, const Json& value) {
    // The kind is compared too because only the row of the get carries the result type that names
    // the enumeration; the table's size stands for not found.
    const std::size_t slot = [&] {
        for (std::size_t i = 0; i < kMembers.size(); ++i)
            if (kMembers[i].name == property && kMembers[i].kind == MemberKind::PropertyGet) return i;
        return kMembers.size();
    }();
    if (slot < kMembers.size() && value.is_number_integer()) {
        const auto* e = typelib::enumeration(typelib::tavrixTypeLibrary(),
                                             typelib::enumerationName(kMembers[slot].result));
        if (e)
            for (const typelib::EnumConstant& c : e->constants)
                if (c.value == value.get<std::int64_t>()) return std::string(c.name);
    }
    // Reached by keys that are no property, values that are no integer, results without an
    // enumeration and numbers without a constant.
    return value.dump();
}

// A JSON string shows every character, NUL as \u0000; the listing shows NUL
// as a visible escape too.
std::string printable(const std::string& s) {
    std::string out;
    for (char c : s) {
        // The cast below matters where char is signed: bytes of a multi-byte UTF-8 character would
        // be negative and be escaped as control characters. A line feed, 0x0A, gives the digits 0
        // and A, so \x0A.
        if (c == '\0')
            out += "\\0";
        else if (static_cast<unsigned char>(c) < 0x20)
            out += "\\x" + std::string{"0123456789ABCDEF"[(c >> 4) & 0xF]} + "0123456789ABCDEF"[c & 0xF];
        else
            out += c;
    }
    return out;
}

std::string listingValue(const std::string& key, const Json& value) {
    if (value.is_string()) return std::string(1, '"').append(printable(value.get<std::string>())).append(1, '"');
    return enumName(key, value);
}

}  // namespace

FileReport makeReport(Tavrix& c, const ReadOutcome& outcome) {
    FileReport report;
    Json& p = report.properties;
    for (const Member* m : reportedProperties()) p[std::string(m->name)] = jsonOf(m->call(c, {}));
    addFrameLists(p, c);
    addPictures(p, c, outcome);
    p["Events"] = outcome.events;
    // Stopped and Error are present only when they apply, so a reader of the JSON tests for the
    // key.
    if (outcome.stopped) p["Stopped"] = *outcome.stopped;
    if (outcome.error) {
        p["Error"] = {{"Number", outcome.error->number()},
                      {"Description", outcome.error->description()},
                      {"Detail", outcome.error->detail()}};
        report.error = outcome.error;
    }
    return report;
}

FileRead::FileRead(Platform& platform, const Text& filename, bool trim, const std::vector<Text>& messagesShown)
    : own_(std::in_place, platform), control_(*own_) {
    read(filename, trim, messagesShown);
}

FileRead::FileRead(Tavrix& control, const Text& filename, bool trim, const std::vector<Text>& messagesShown)
    : control_(control) {
    read(filename, trim, messagesShown);
}

FileRead::~FileRead() {
    // A control kept by the caller outlives this object and would otherwise hold pointers to a
    // destroyed sink and container.
    control_.unadvise(&events_);
    control_.setContainer(nullptr);
}

void FileRead::read(const Text& filename, bool trim, const std::vector<Text>& messagesShown) {
    control_.setContainer(&container_);
    control_.advise(&events_);
    // The defaults come before Trim and the file name, which they could otherwise overwrite.
    control_.InitProperties();
    control_.put_Trim(toVBool(trim));
    control_.put_Filename(filename);
    // The record is shared and grows during Read: with 3 messages before and 5 after, those at
    // indexes 3 and 4 belong to this file.
    const std::size_t shownBefore = messagesShown.size();
    try {
        control_.Read();
    } catch (const RuntimeError& e) {
        // The error is kept instead of passed on, so a failed read still yields a report with its
        // events and messages.
        outcome_.error = e;
    }
    outcome_.events = events_.errors;
    outcome_.messages.assign(messagesShown.begin() + static_cast<std::ptrdiff_t>(shownBefore), messagesShown.end());
    if (!outcome_.error) {
        if (const auto reason = stopReason(control_.platform().files, control_.get_Filename(), outcome_.events))
            outcome_.stopped = *reason + "; its frames were not read";
    }
}

std::string jsonLine(const Json& properties) {
    // An indent of -1 keeps everything on one line, and characters outside ASCII stay as UTF-8.
    // Invalid UTF-8 is replaced, where the default handler would throw.
    return properties.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void addFrameLists(Json& out, Tavrix& c) {
    for (const FrameListRow& list : kFrameLists) {
        Json entries = Json::array();
        Integer count = 0;
        try {
            count = (c.*list.countOf)();
        } catch (const RuntimeError&) {
            // A control that never read has no lists at all.
        }
        // Each entry is built in place: an initializer list would copy every
        // field once more, which a library of many frames pays for.
        auto& array = entries.get_ref<Json::array_t&>();
        // A negative count would turn into a huge size without the lower bound of 0.
        array.reserve(static_cast<std::size_t>(std::max<Integer>(count, 0)));
        // Entries are numbered from 1. With a count of 32767 the 16-bit n wraps to a negative
        // number after the last entry and would stay below the count for ever; the test n > 0 ends
        // the loop.
        for (Integer n = 1; n <= count && n > 0; ++n) {
            Json& entry = array.emplace_back(Json::value_t::object);
            auto& fields = entry.get_ref<Json::object_t&>();
            fields.emplace("Label", toUtf8((c.*list.labelOf)(n)));
            fields.emplace("Value", toUtf8((c.*list.valueOf)(n)));
        }
        out[std::string(list.list)] = std::move(entries);
    }
    out["MCDI"] = toUtf8(c.MCDI());
}

void printListing(std::ostream& out, const Json& report) {
    std::size_t width = 0;
    for (const auto& [key, value] : report.items()) width = std::max(width, key.size());
    for (const auto& [key, value] : report.items()) {
        // Pads to the longest key: with a width of 9, a key of 4 characters gets 5 blanks before
        // the two that separate it from its value.
        const std::string pad(width - key.size(), ' ');
        if (key == "Error") {
            out << key << pad << "  " << value["Number"].get<int>() << " " << value["Description"].get<std::string>();
            if (const std::string detail = value["Detail"].get<std::string>(); !detail.empty())
                out << " (" << detail << ')';
            out << '\n';
        } else if (key == "Stopped") {
            out << key << pad << "  " << value.get<std::string>() << '\n';
        } else if (value.is_array() && !value.empty() && value.front().is_object() &&
                   value.front().contains("Label")) {
            // Emptiness is tested before front(), which an empty array does not allow. Entries
            // with a Label print as label and quoted value; other objects fall to the next branch
            // as compact JSON.
            out << key << pad << '\n';
            for (const Json& e : value)
                out << "  " << printable(e["Label"].get<std::string>()) << "  \""
                    << printable(e["Value"].get<std::string>()) << "\"\n";
        } else if (value.is_array() && !value.empty() && value.front().is_object()) {
            out << key << pad << '\n';
            for (const Json& e : value) out << "  " << e.dump() << '\n';
        } else if (value.is_array()) {
            // An empty list gets no line here, though its key is in the JSON and counted in the
            // width.
            if (value.empty()) continue;
            out << key << pad << "  " << value.dump() << '\n';
        } else {
            out << key << pad << "  " << listingValue(key, value) << '\n';
        }
    }
}

}  // namespace tavrix::cli
