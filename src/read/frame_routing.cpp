#include "read/frame_routing.h"

#include <algorithm>

#include "base/runtime_error.h"
#include "read/error_place.h"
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

[[noreturn, gnu::cold, gnu::noinline]] void raiseNoZero(std::size_t searched, const FrameRecord* record,
                                                        const char* what) {
    std::string detail = record ? routingPlace(*record) : std::string("frame routing");
    detail.append(": expected a zero byte ending ").append(what).append(" within ");
    detail.append(byteCount(static_cast<std::int64_t>(searched))).append(", found none");
    raise(err::InvalidProcedureCall, std::move(detail));
}

// The encoding byte; an empty frame has none to test.
std::uint8_t encodingByte(const FrameRecord& record) {
    if (record.Data.empty()) raiseNoEncodingByte(record);
    return record.Data[0];
}

// Where the first zero byte stands, or npos.
std::size_t firstZero(Bytes s) {
    const auto it = std::find(s.begin(), s.end(), std::uint8_t{0});
    return it == s.end() ? Text::npos : static_cast<std::size_t>(it - s.begin());
}

// The part after the first zero byte; the whole string when there is none.
Bytes afterFirstZero(Bytes s) {
    const std::size_t zero = firstZero(s);
    return zero == Text::npos ? s : s.subspan(zero + 1);
}

// The part before the first zero byte; error 5 when there is none. The record
// and what the part holds name the place in the error's detail.
Bytes beforeFirstZero(Bytes s, const FrameRecord* record, const char* what) {
    const std::size_t zero = firstZero(s);
    if (zero == Text::npos) raiseNoZero(s.size(), record, what);
    return s.first(zero);
}

// {description, value} of TXXX, WXXX and UFID: the value is set first, so a
// split that fails leaves the entry with its value and an empty label.
void appendSplit(FrameList& list, Bytes s, const FrameRecord& record, const char* labelName) {
    FrameEntry& entry = list.append();
    assignText(entry.Value, afterFirstZero(s));
    assignText(entry.Label, beforeFirstZero(s, &record, labelName));
}

void parseInvolvedPeople(FrameList& list, Bytes remaining, const FrameRecord* record) {
    list.recreate();
    do {
        FrameEntry& entry = list.append();
        assignText(entry.Label, beforeFirstZero(remaining, record, "an involvement"));
        remaining = remaining.subspan(firstZero(remaining) + 1);
        assignText(entry.Value, beforeFirstZero(remaining, record, "a person's name"));
        remaining = remaining.subspan(firstZero(remaining) + 1);
    } while (!remaining.empty());
}

}  // namespace

const std::span<const RouteEntry> kFrameRoutes = kRoutes;

void ParseInvolvedPeople(FrameList& list, Bytes remaining) { parseInvolvedPeople(list, remaining, nullptr); }

void routeFrames(TavrixState& s, const FrameTable& table) {
    for (std::size_t i = 1; i < table.size(); ++i) {
        const FrameRecord& record = table[i];
        const RouteEntry* route = findRoute(record);
        if (!route) continue;
        const Bytes data = record.Data;
        switch (route->route) {
            case FrameRoute::TextInformation: {
                FrameEntry& entry = s.TextFrames.append();
                assignText(entry.Label, record.FrameID);
                if (encodingByte(record) == 0) assignText(entry.Value, data.subspan(1));
                break;
            }
            case FrameRoute::UserText:
                if (encodingByte(record) == 0) appendSplit(s.UDTextFrames, data.subspan(1), record, "the description");
                break;
            case FrameRoute::UniqueFileId:
                appendSplit(s.UFIDFrames, data, record, "the owner identifier");
                break;
            case FrameRoute::Link: {
                FrameEntry& entry = s.LinkFrames.append();
                assignText(entry.Value, data);
                assignText(entry.Label, record.FrameID);
                break;
            }
            case FrameRoute::UserLink:
                if (encodingByte(record) == 0) appendSplit(s.UDLinkFrames, data.subspan(1), record, "the description");
                break;
            case FrameRoute::InvolvedPeople:
                if (encodingByte(record) == 0) parseInvolvedPeople(s.InvolvedPeopleList, data.subspan(1), &record);
                break;
            case FrameRoute::MusicCdId:
                assignText(s.MCDIData, data);
                break;
        }
    }
}

}  // namespace tavrix
