#pragma once
#include <span>
#include <string_view>

#include "state/frame_list.h"
#include "read/frame_table.h"

namespace tavrix {

struct ReadContext;

enum class FrameRoute { TextInformation, UserText, UniqueFileId, Link, UserLink, InvolvedPeople, MusicCdId };

struct RouteEntry {
    std::string_view frameId;
    FrameRoute route;
};

// Every frame ID the control understands, with where its frames go.
extern const std::span<const RouteEntry> kFrameRoutes;

// Puts the understood frames of the table, records 1 to n, into the lists.
// Texts end at their terminator; encoding 1 is UTF-16. A split at a missing
// terminator, or the encoding byte of an empty frame, is error 5: the record
// leaves what it had put in its list, the later records are routed, and the
// error waits in ReadContext::frameDamage for the end of Read.
void routeFrames(ReadContext& ctx, const FrameTable& table);

// Replaces InvolvedPeopleList with the pairs of the zero-terminated
// ISO-8859-1 strings.
void ParseInvolvedPeople(FrameList& list, std::span<const std::uint8_t> text);

}  // namespace tavrix
