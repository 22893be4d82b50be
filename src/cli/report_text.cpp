/*
 * Builds a report's JSON line and its listing by walking the same tables of fields, so a row added
 * to kReportProperties or kReportLists shows in both. The append functions add to the end of a
 * string that the caller owns, and nest: a picture is made of keys, strings and numbers. The JSON
 * writes a list even when it is empty, where the listing leaves it out. The listing borrows the
 * JSON functions for pictures, messages and events, so a change to those alters both outputs.
 */
#include "cli/report_text.h"

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string_view>

#include <nlohmann/json.hpp>

#include "automation/type_library.h"
#include "cli/base64.h"
#include "control/member_table.h"
#include "report/report_fields.h"
#include "report/report_reader.h"

namespace tavrix::cli {

namespace {

// --- JSON, as compact as one line can be ----------------------------------

// A JSON string as the command has always written it: every character as it
// is but the quote, the backslash and the controls below U+0020, which are
// escaped (\n, \u0000 ...). The report's texts are UTF-8; a text that is
// not is written by the JSON library, whose replacement of the undecodable
// bytes is the command's.
void appendString(std::string& out, std::string_view s) {
    // The library's dump puts the quotes round the text itself, so this branch returns before the
    // ones below are added. Its indent of -1 keeps the result on one line.
    if (!isUtf8(s)) {
        out += nlohmann::json(std::string(s)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    }
    out += '"';
    // Start of the run of characters not yet copied. Runs are copied whole when a character needs
    // an escape: for a"b the quote at 1 copies a, adds the escape and moves the start to 2, and
    // the append after the loop copies b.
    std::size_t plain = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(s, plain, i - plain);
        plain = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                out += escape;
            }
        }
    }
    out.append(s, plain, s.size() - plain);
    out += '"';
}

// The key is written without escapes, so it must hold no quote, backslash or control character.
void appendKey(std::string& out, std::string_view key) {
    out += '"';
    out += key;
    out += "\":";
}

void appendNumber(std::string& out, std::int64_t n) { out += std::to_string(n); }

void appendPicture(std::string& out, const ReportPicture& p) {
    out += '{';
    appendKey(out, kPictureKeys[0]);
    appendNumber(out, p.pictureId);
    out += ',';
    appendKey(out, kPictureKeys[1]);
    appendString(out, p.description);
    // The pairs form one initializer list, so type, width and height must have the same type for
    // this loop to compile.
    for (const auto& [key, value] : {std::pair{kPictureKeys[2], p.type}, std::pair{kPictureKeys[3], p.width},
                                     std::pair{kPictureKeys[4], p.height}}) {
        out += ',';
        appendKey(out, key);
        appendNumber(out, value);
    }
    // A MIME type or data that the report lacks leaves its key out, rather than writing null.
    if (p.mimeType) {
        out += ',';
        appendKey(out, kPictureKeys[5]);
        appendString(out, *p.mimeType);
    }
    if (p.data) {
        out += ',';
        appendKey(out, kPictureKeys[6]);
        appendString(out, base64Encode(*p.data));
    }
    out += '}';
}

void appendStrings(std::string& out, const std::vector<std::string>& texts) {
    out += '[';
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += ',';
        appendString(out, texts[i]);
    }
    out += ']';
}

void appendNumbers(std::string& out, const std::vector<std::int32_t>& numbers) {
    out += '[';
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i > 0) out += ',';
        appendNumber(out, numbers[i]);
    }
    out += ']';
}

// --- The listing ------------------------------------------------------------

// The constant of the property's enumeration with that value, or the number.
std::string enumName(std::string_view property, std::int32_t value) {
    // The property's get member names its result type, and that name finds the enumeration in the
    // type library. A result that is no enumeration, or a value without a constant, falls through
    // to the digits, so 5 then shows as "5".
    for (const Member& m : kMembers) {
        if (m.name != property || m.kind != MemberKind::PropertyGet) continue;
        if (const auto* e = typelib::enumeration(typelib::tavrixTypeLibrary(), typelib::enumerationName(m.result)))
            for (const typelib::EnumConstant& c : e->constants)
                if (c.value == value) return std::string(c.name);
        break;
    }
    return std::to_string(value);
}

// A JSON string shows every character, NUL as \u0000; the listing shows NUL
// as a visible escape too.
std::string printable(const std::string& s) {
    std::string out;
    for (char c : s) {
        // NUL is tested first, since it is also below 0x20 and would otherwise come out as \x00.
        if (c == '\0')
            out += "\\0";
        else if (static_cast<unsigned char>(c) < 0x20)
            out += "\\x" + std::string{"0123456789ABCDEF"[(c >> 4) & 0xF]} + "0123456789ABCDEF"[c & 0xF];
        else
            out += c;
    }
    return out;
}

std::string quoted(const std::string& s) { return '"' + printable(s) + '"'; }

}  // namespace

std::string jsonLine(const FileReport& r) {
    std::string out;
    out.reserve(1024);
    out += '{';
    bool first = true;
    // Puts the comma before each key but the first, so that optional keys can be left out without
    // a stray comma.
    auto key = [&](std::string_view name) {
        if (!first) out += ',';
        first = false;
        appendKey(out, name);
    };
    for (const ReportProperty& p : kReportProperties) {
        key(p.key);
        // A table row holds pointers to members of FileReport. The boolean one is used when the
        // other two are null, so a row must set one of the three.
        if (p.text)
            appendString(out, r.*p.text);
        else if (p.number)
            appendNumber(out, r.*p.number);
        else
            out += r.*p.boolean ? "true" : "false";
        // The bytes of the name come right after the name itself. Base64 carries them unchanged,
        // where appendString would replace those that are not UTF-8.
        if (p.text == &FileReport::filename && r.filenameBytes) {
            key(kFilenameBytesKey);
            const std::string& bytes = *r.filenameBytes;
            appendString(out, base64Encode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}));
        }
    }
    for (const ReportList& list : kReportLists) {
        key(list.key);
        out += '[';
        const std::vector<ReportFrame>& entries = r.*list.entries;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            out += i > 0 ? ",{\"Label\":" : "{\"Label\":";
            appendString(out, entries[i].label);
            out += ",\"Value\":";
            appendString(out, entries[i].value);
            out += '}';
        }
        out += ']';
    }
    key(kMcdiKey);
    appendString(out, r.mcdi);
    key(kPicturesKey);
    out += '[';
    for (std::size_t i = 0; i < r.pictures.size(); ++i) {
        if (i > 0) out += ',';
        appendPicture(out, r.pictures[i]);
    }
    out += ']';
    key(kMessagesKey);
    appendStrings(out, r.messages);
    key(kEventsKey);
    appendNumbers(out, r.events);
    // These two keys appear only when the report has a value for them, so a reader of the JSON
    // tests for the key.
    if (r.stopped) {
        key(kStoppedKey);
        appendString(out, *r.stopped);
    }
    if (r.error) {
        key(kErrorKey);
        out += '{';
        appendKey(out, kErrorKeys[0]);
        appendNumber(out, r.error->number);
        out += ',';
        appendKey(out, kErrorKeys[1]);
        appendString(out, r.error->description);
        out += ',';
        appendKey(out, kErrorKeys[2]);
        appendString(out, r.error->detail);
        out += '}';
    }
    out += '}';
    return out;
}

void printListing(std::ostream& out, const FileReport& r) {
    // The keys are measured before anything is printed, so that the values line up in one column.
    // Any key given to line below must be widened here first: the padding is an unsigned
    // subtraction, and a key longer than width would wrap it to a huge count.
    std::size_t width = 0;
    auto widen = [&](std::string_view key) { width = std::max(width, key.size()); };
    for (const ReportProperty& p : kReportProperties) widen(p.key);
    if (r.filenameBytes) widen(kFilenameBytesKey);
    for (const ReportList& list : kReportLists) widen(list.key);
    for (std::string_view key : {kMcdiKey, kPicturesKey, kMessagesKey, kEventsKey}) widen(key);
    if (r.stopped) widen(kStoppedKey);
    if (r.error) widen(kErrorKey);
    // With a width of 12, a key of 5 characters gets 7 spaces, then two more before its value. An
    // empty value leaves the key alone as a heading; an empty text still shows as "" because
    // quoted adds its quotes before it comes here.
    auto line = [&](std::string_view key, const std::string& value) {
        out << key << std::string(width - key.size(), ' ');
        if (!value.empty()) out << "  " << value;
        out << '\n';
    };

    for (const ReportProperty& p : kReportProperties) {
        if (p.text)
            line(p.key, quoted(r.*p.text));
        else if (p.number)
            line(p.key, enumName(p.key, r.*p.number));
        else
            line(p.key, r.*p.boolean ? "true" : "false");
        if (p.text == &FileReport::filename && r.filenameBytes) {
            const std::string& bytes = *r.filenameBytes;
            line(kFilenameBytesKey,
                 quoted(base64Encode({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()})));
        }
    }
    // Empty lists are left out.
    for (const ReportList& list : kReportLists) {
        const std::vector<ReportFrame>& entries = r.*list.entries;
        if (entries.empty()) continue;
        // The list's name stands as a heading, with its entries indented below it.
        line(list.key, "");
        for (const ReportFrame& e : entries) out << "  " << printable(e.label) << "  " << quoted(e.value) << '\n';
    }
    line(kMcdiKey, quoted(r.mcdi));
    if (!r.pictures.empty()) {
        line(kPicturesKey, "");
        for (const ReportPicture& p : r.pictures) {
            std::string text;
            // Each picture is shown as the same JSON object that jsonLine writes, one to a line.
            appendPicture(text, p);
            out << "  " << text << '\n';
        }
    }
    if (!r.messages.empty()) {
        std::string text;
        appendStrings(text, r.messages);
        line(kMessagesKey, text);
    }
    if (!r.events.empty()) {
        std::string text;
        appendNumbers(text, r.events);
        line(kEventsKey, text);
    }
    if (r.stopped) line(kStoppedKey, *r.stopped);
    if (r.error) {
        // Number 53 with the description "File not found" and the detail "a.mp3" reads: 53 File
        // not found (a.mp3). Without a detail the brackets are left out.
        std::string text = std::to_string(r.error->number) + " " + r.error->description;
        if (!r.error->detail.empty()) text += " (" + r.error->detail + ')';
        line(kErrorKey, text);
    }
}

}  // namespace tavrix::cli
