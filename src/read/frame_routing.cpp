#include "read/frame_routing.h"

#include <array>
#include <cstring>

#include "base/runtime_error.h"
#include "base/utf16_bytes.h"
#include "read/error_place.h"
#include "read/read_context.h"
#include "state/tavrix_state.h"

namespace tavrix {

namespace {

// Every frame ID of a list, in the order of the IDs; a new route is a row here.
constexpr auto kRoutes = std::to_array<RouteEntry>({
    {"TALB", FrameRoute::TextInformation}, {"TBPM", FrameRoute::TextInformation}, {"TCOM", FrameRoute::TextInformation},
    {"TCON", FrameRoute::TextInformation}, {"TCOP", FrameRoute::TextInformation}, {"TDAT", FrameRoute::TextInformation},
    {"TDLY", FrameRoute::TextInformation}, {"TENC", FrameRoute::TextInformation}, {"TEXT", FrameRoute::TextInformation},
    {"TFLT", FrameRoute::TextInformation}, {"TIME", FrameRoute::TextInformation}, {"TIT1", FrameRoute::TextInformation},
    {"TIT2", FrameRoute::TextInformation}, {"TIT3", FrameRoute::TextInformation}, {"TKEY", FrameRoute::TextInformation},
    {"TLAN", FrameRoute::TextInformation}, {"TLEN", FrameRoute::TextInformation}, {"TMED", FrameRoute::TextInformation},
    {"TOAL", FrameRoute::TextInformation}, {"TOFN", FrameRoute::TextInformation}, {"TOLY", FrameRoute::TextInformation},
    {"TOPE", FrameRoute::TextInformation}, {"TORY", FrameRoute::TextInformation}, {"TOWN", FrameRoute::TextInformation},
    {"TPE1", FrameRoute::TextInformation}, {"TPE2", FrameRoute::TextInformation}, {"TPE3", FrameRoute::TextInformation},
    {"TPE4", FrameRoute::TextInformation}, {"TPOS", FrameRoute::TextInformation}, {"TPUB", FrameRoute::TextInformation},
    {"TRCK", FrameRoute::TextInformation}, {"TRDA", FrameRoute::TextInformation}, {"TRSN", FrameRoute::TextInformation},
    {"TRSO", FrameRoute::TextInformation}, {"TSIZ", FrameRoute::TextInformation}, {"TSRC", FrameRoute::TextInformation},
    {"TSSE", FrameRoute::TextInformation}, {"TYER", FrameRoute::TextInformation},
    {"TXXX", FrameRoute::UserText},
    {"UFID", FrameRoute::UniqueFileId},
    {"WCOM", FrameRoute::Link}, {"WCOP", FrameRoute::Link}, {"WOAF", FrameRoute::Link},
    {"WOAR", FrameRoute::Link}, {"WOAS", FrameRoute::Link}, {"WORS", FrameRoute::Link},
    {"WPAY", FrameRoute::Link}, {"WPUB", FrameRoute::Link},
    {"WXXX", FrameRoute::UserLink},
    {"IPLS", FrameRoute::InvolvedPeople},
    {"MCDI", FrameRoute::MusicCdId},
});

using Bytes = std::span<const std::uint8_t>;

// A frame ID as one number, so that a lookup compares numbers, not texts.
constexpr std::uint32_t idCode(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    return std::uint32_t{a} << 24 | std::uint32_t{b} << 16 | std::uint32_t{c} << 8 | d;
}

// The routes in an open-addressing hash table of their frame IDs' numbers: a
// lookup costs a multiplication and, for nearly every ID, one comparison,
// without the hard-to-predict branches of a binary search.
struct RouteSlot {
    std::uint32_t code = 0;
    const RouteEntry* entry = nullptr;  // null: an empty slot
};

constexpr std::size_t kRouteSlotBits = 7;  // 128 slots
constexpr std::size_t kRouteSlotMask = (std::size_t{1} << kRouteSlotBits) - 1;
// Half the slots empty or more keeps a lookup to one comparison or two.
static_assert(kRoutes.size() * 2 <= kRouteSlotMask + 1);

// Fibonacci hashing: the top bits of the code times 2^32 / phi.
constexpr std::size_t routeSlotOf(std::uint32_t code) {
    return static_cast<std::uint32_t>(code * 0x9E3779B9u) >> (32 - kRouteSlotBits);
}

constexpr auto kRouteSlots = [] {
    std::array<RouteSlot, kRouteSlotMask + 1> slots{};
    for (const RouteEntry& route : kRoutes) {
        const std::string_view id = route.frameId;
        const std::uint32_t code = idCode(static_cast<std::uint8_t>(id[0]), static_cast<std::uint8_t>(id[1]),
                                          static_cast<std::uint8_t>(id[2]), static_cast<std::uint8_t>(id[3]));
        std::size_t slot = routeSlotOf(code);
        while (slots[slot].entry) slot = (slot + 1) & kRouteSlotMask;
        slots[slot] = {code, &route};
    }
    return slots;
}();

const RouteEntry* findRoute(const FrameRecord& record) {
    const auto& id = record.FrameID;
    const std::uint32_t code = idCode(id[0], id[1], id[2], id[3]);
    for (std::size_t slot = routeSlotOf(code);; slot = (slot + 1) & kRouteSlotMask) {
        const RouteSlot& candidate = kRouteSlots[slot];
        if (!candidate.entry || candidate.code == code) return candidate.entry;
    }
}

// Where a record's error arose, for its detail.
std::string routingPlace(const FrameRecord& record) {
    return framePlace("frame routing", record.FrameID, frameHeaderOffset(record.DataPos));
}

// The raising paths stay out of line, so that the tests they follow stay as
// small as they were.
[[noreturn, gnu::cold, gnu::noinline]] void raiseNoEncodingByte(const FrameRecord& record) {
    raise(err::InvalidProcedureCall, routingPlace(record) + ": expected an encoding byte, found an empty frame");
}

[[noreturn, gnu::cold, gnu::noinline]] void raiseNoTerminator(std::size_t searched, const FrameRecord* record,
                                                              bool utf16, const char* what) {
    std::string detail = record ? routingPlace(*record) : std::string("frame routing");
    detail.append(utf16 ? ": expected two zero bytes at an even offset ending " : ": expected a zero byte ending ");
    detail.append(what).append(" within ");
    detail.append(byteCount(static_cast<std::int64_t>(searched))).append(", found none");
    raise(err::InvalidProcedureCall, std::move(detail));
}

// The text encodings that the lists decode; frames of any other encoding
// keep the routing table's answer for them.
constexpr std::uint8_t kLatin1 = 0;
constexpr std::uint8_t kUtf16 = 1;

// The encoding byte; an empty frame has none to test.
std::uint8_t encodingByte(const FrameRecord& record) {
    if (record.Data.empty()) raiseNoEncodingByte(record);
    return record.Data[0];
}

// Where a string of the encoding ends, or npos: at its first zero byte, or,
// in UTF-16, at its first zero unit at an even offset from its start.
std::size_t terminatorOf(Bytes s, std::uint8_t encoding) {
    if (encoding == kUtf16) return utf16TerminatorOf(s);
    const void* zero = s.empty() ? nullptr : std::memchr(s.data(), 0, s.size());
    return zero ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - s.data()) : Text::npos;
}

std::size_t terminatorLength(std::uint8_t encoding) { return encoding == kUtf16 ? 2 : 1; }

// A string up to its terminator; the whole string when there is none.
Bytes uptoTerminator(Bytes s, std::uint8_t encoding) {
    const std::size_t end = terminatorOf(s, encoding);
    return end == Text::npos ? s : s.first(end);
}

// A string and what follows its terminator. The string must have one: error
// 5 when it has not, the record and what the string holds naming the place
// in its detail.
struct Split {
    Bytes string, rest;
};

Split splitAtTerminator(Bytes s, std::uint8_t encoding, const FrameRecord* record, const char* what) {
    const std::size_t end = terminatorOf(s, encoding);
    if (end == Text::npos) raiseNoTerminator(s.size(), record, encoding == kUtf16, what);
    return {s.first(end), s.subspan(end + terminatorLength(encoding))};
}

// A string's characters, one for each byte or decoded from UTF-16.
void assignEncoded(Text& text, Bytes s, std::uint8_t encoding) {
    if (encoding == kUtf16)
        assignUtf16(text, s);
    else
        assignText(text, s);
}

// {description, value} of TXXX and WXXX, the value in valueEncoding (a WXXX
// URL is always ISO-8859-1) up to its terminator. The value is set first: a
// description without its terminator leaves the entry with an empty label
// and the value read from the whole text.
void appendDescribed(FrameList& list, Bytes text, std::uint8_t encoding, std::uint8_t valueEncoding,
                     const FrameRecord& record) {
    FrameEntry& entry = list.append();
    const std::size_t end = terminatorOf(text, encoding);
    const Bytes value = end == Text::npos ? text : text.subspan(end + terminatorLength(encoding));
    assignEncoded(entry.Value, uptoTerminator(value, valueEncoding), valueEncoding);
    if (end == Text::npos) raiseNoTerminator(text.size(), &record, encoding == kUtf16, "the description");
    assignEncoded(entry.Label, text.first(end), encoding);
}

// {owner, identifier} of UFID: the identifier is binary and runs to the end
// of the frame, zero bytes and all.
void appendUniqueFileId(FrameList& list, Bytes data, const FrameRecord& record) {
    FrameEntry& entry = list.append();
    const std::size_t zero = terminatorOf(data, kLatin1);
    assignText(entry.Value, zero == Text::npos ? data : data.subspan(zero + 1));
    if (zero == Text::npos) raiseNoTerminator(data.size(), &record, false, "the owner identifier");
    assignText(entry.Label, data.first(zero));
}

void parseInvolvedPeople(FrameList& list, Bytes remaining, std::uint8_t encoding, const FrameRecord* record) {
    // The last byte of an odd count belongs to no unit: it starts no pair.
    if (encoding == kUtf16) remaining = remaining.first(remaining.size() & ~std::size_t{1});
    list.recreate();
    do {
        FrameEntry& entry = list.append();
        const Split involvement = splitAtTerminator(remaining, encoding, record, "an involvement");
        assignEncoded(entry.Label, involvement.string, encoding);
        const Split person = splitAtTerminator(involvement.rest, encoding, record, "a person's name");
        assignEncoded(entry.Value, person.string, encoding);
        remaining = person.rest;
    } while (!remaining.empty());
}

// One record into its list. An error 5 leaves what the record had put there.
void routeRecord(TavrixState& s, const FrameRecord& record, const RouteEntry& route) {
    const Bytes data = record.Data;
    switch (route.route) {
        case FrameRoute::TextInformation: {
            FrameEntry& entry = s.TextFrames.append();
            assignText(entry.Label, record.FrameID);
            const std::uint8_t encoding = encodingByte(record);
            if (encoding == kLatin1 || encoding == kUtf16)
                assignEncoded(entry.Value, uptoTerminator(data.subspan(1), encoding), encoding);
            break;
        }
        case FrameRoute::UserText: {
            const std::uint8_t encoding = encodingByte(record);
            if (encoding == kLatin1 || encoding == kUtf16)
                appendDescribed(s.UDTextFrames, data.subspan(1), encoding, encoding, record);
            break;
        }
        case FrameRoute::UniqueFileId:
            appendUniqueFileId(s.UFIDFrames, data, record);
            break;
        case FrameRoute::Link: {
            FrameEntry& entry = s.LinkFrames.append();
            assignText(entry.Value, uptoTerminator(data, kLatin1));
            assignText(entry.Label, record.FrameID);
            break;
        }
        case FrameRoute::UserLink: {
            const std::uint8_t encoding = encodingByte(record);
            if (encoding == kLatin1 || encoding == kUtf16)
                appendDescribed(s.UDLinkFrames, data.subspan(1), encoding, kLatin1, record);
            break;
        }
        case FrameRoute::InvolvedPeople: {
            const std::uint8_t encoding = encodingByte(record);
            if (encoding == kLatin1 || encoding == kUtf16)
                parseInvolvedPeople(s.InvolvedPeopleList, data.subspan(1), encoding, &record);
            break;
        }
        case FrameRoute::MusicCdId:
            assignText(s.MCDIData, data);
            break;
    }
}

}  // namespace

const std::span<const RouteEntry> kFrameRoutes = kRoutes;

void ParseInvolvedPeople(FrameList& list, Bytes remaining) { parseInvolvedPeople(list, remaining, kLatin1, nullptr); }

void routeFrames(ReadContext& ctx, const FrameTable& table) {
    for (std::size_t i = 1; i < table.size(); ++i) {
        const FrameRecord& record = table[i];
        const RouteEntry* route = findRoute(record);
        if (!route || record.passedOver) continue;
        try {
            routeRecord(ctx.state, record, *route);
        } catch (const RuntimeError& e) {
            if (!isFrameDamage(e.number())) throw;
            ctx.keepFrameDamage(e);
        }
    }
}

}  // namespace tavrix
