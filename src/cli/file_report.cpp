#include "cli/file_report.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <string_view>

namespace tavrix::cli {

namespace {

constexpr std::array<std::string_view, 4> kModeNames{"modeStereo", "modeJointStereo",
                                                     "modeDualChannel", "modeMono"};
constexpr std::array<std::string_view, 3> kEmphasisNames{"emphasisNone", "emphasis5015ms",
                                                         "emphasisCCITTj17"};
constexpr std::array<std::string_view, 4> kHaveTagNames{"tagNone", "tagID3v1", "tagID3v2",
                                                        "tagID3Both"};

Json boolJson(VBool b) { return b != VFalse; }

std::string enumName(std::span<const std::string_view> names, std::int64_t value) {
    if (value >= 0 && value < static_cast<std::int64_t>(names.size()))
        return std::string(names[static_cast<std::size_t>(value)]);
    return std::to_string(value);
}

// A JSON string shows every character, NUL as \u0000; the listing shows NUL
// as a visible escape too.
std::string printable(const std::string& s) {
    std::string out;
    for (char c : s) {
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
    if (value.is_string()) return "\"" + printable(value.get<std::string>()) + "\"";
    if (key == "Mode") return enumName(kModeNames, value.get<std::int64_t>());
    if (key == "Emphasis") return enumName(kEmphasisNames, value.get<std::int64_t>());
    if (key == "HaveTag") return enumName(kHaveTagNames, value.get<std::int64_t>());
    return value.dump();
}

}  // namespace

FileReport makeReport(Tavrix& c, const ReadOutcome& outcome) {
    FileReport report;
    Json& p = report.properties;
    p["Filename"] = toUtf8(c.get_Filename());
    p["HaveTag"] = c.get_HaveTag();
    p["Song"] = toUtf8(c.get_Song());
    p["Artist"] = toUtf8(c.get_Artist());
    p["Album"] = toUtf8(c.get_Album());
    p["Year"] = toUtf8(c.get_Year());
    p["Comment"] = toUtf8(c.get_Comment());
    p["Genre"] = toUtf8(c.get_Genre());
    p["Track"] = c.get_Track();
    p["MPEGVersion"] = c.get_MPEGVersion();
    p["Layer"] = c.get_Layer();
    p["Bitrate"] = c.get_Bitrate();
    p["Frequency"] = c.get_Frequency();
    p["Mode"] = c.get_Mode();
    p["Copyright"] = boolJson(c.get_Copyright());
    p["Original"] = boolJson(c.get_Original());
    p["PrivateBit"] = boolJson(c.get_PrivateBit());
    p["Emphasis"] = c.get_Emphasis();
    p["Length"] = c.get_Length();
    p["Trim"] = boolJson(c.get_Trim());
    addFrameLists(p, c);
    addPictures(p, c, outcome);
    p["Events"] = outcome.events;
    if (outcome.error) {
        p["Error"] = {{"Number", outcome.error->number()}, {"Description", outcome.error->description()}};
        report.error = outcome.error;
    }
    return report;
}

void addFrameLists(Json& out, const Tavrix& c) {
    struct ListReader {
        const char* key;
        Integer (Tavrix::*count)() const;
        Text (Tavrix::*label)(Integer&) const;
        Text (Tavrix::*value)(Integer&) const;
    };
    static constexpr ListReader kLists[] = {
        {"TextFrames", &Tavrix::TextFrameNum, &Tavrix::TextFrameName, &Tavrix::TextFrame},
        {"UDTextFrames", &Tavrix::UDTextFrameNum, &Tavrix::UDTextFrameDescription, &Tavrix::UDTextFrame},
        {"UFIDFrames", &Tavrix::UFIDNum, &Tavrix::UFIDURL, &Tavrix::UFID},
        {"LinkFrames", &Tavrix::LinkFrameNum, &Tavrix::LinkFrameName, &Tavrix::LinkFrame},
        {"UDLinkFrames", &Tavrix::UDLinkFrameNum, &Tavrix::UDLinkFrameDescription, &Tavrix::UDLinkFrame},
        {"InvolvedPeopleList", &Tavrix::InvolvedPeopleNum, &Tavrix::InvolvedPeopleInvolvement,
         &Tavrix::InvolvedPeople},
    };
    for (const ListReader& list : kLists) {
        Json entries = Json::array();
        Integer count = 0;
        try {
            count = (c.*list.count)();
        } catch (const RuntimeError&) {
            // A control that never read has no lists at all.
        }
        for (Integer n = 1; n <= count && n > 0; ++n)
            entries.push_back({{"Label", toUtf8((c.*list.label)(n))}, {"Value", toUtf8((c.*list.value)(n))}});
        out[list.key] = entries;
    }
    out["MCDI"] = toUtf8(c.MCDI());
}

void printListing(std::ostream& out, const Json& report) {
    std::size_t width = 0;
    for (const auto& [key, value] : report.items()) width = std::max(width, key.size());
    for (const auto& [key, value] : report.items()) {
        const std::string pad(width - key.size(), ' ');
        if (key == "Error") {
            out << key << pad << "  " << value["Number"].get<int>() << " "
                << value["Description"].get<std::string>() << '\n';
        } else if (value.is_array() && !value.empty() && value.front().is_object() &&
                   value.front().contains("Label")) {
            out << key << pad << '\n';
            for (const Json& e : value)
                out << "  " << printable(e["Label"].get<std::string>()) << "  \""
                    << printable(e["Value"].get<std::string>()) << "\"\n";
        } else if (value.is_array() && !value.empty() && value.front().is_object()) {
            out << key << pad << '\n';
            for (const Json& e : value) out << "  " << e.dump() << '\n';
        } else if (value.is_array()) {
            if (value.empty()) continue;
            out << key << pad << "  " << value.dump() << '\n';
        } else {
            out << key << pad << "  " << listingValue(key, value) << '\n';
        }
    }
}

}  // namespace tavrix::cli
