#pragma once
#include <span>
#include <string_view>

#include "state/frame_list.h"
#include "read/frame_table.h"

namespace tavrix {

struct TavrixState;

enum class FrameRoute { TextInformation, UserText, UniqueFileId, Link, UserLink, InvolvedPeople, MusicCdId };

struct RouteEntry {
    std::string_view frameId;
    FrameRoute route;
};

// Every frame ID the control understands, with where its frames go.
extern const std::span<const RouteEntry> kFrameRoutes;

// Puts the understood frames of the table, records 1 to n, into the lists.
// A split at a missing zero byte, or the encoding byte of an empty frame,
// raises error 5 and leaves the later records unrouted.
void routeFrames(TavrixState& state, const FrameTable& table);

// Replaces InvolvedPeopleList with the pairs of the zero-terminated strings.
void ParseInvolvedPeople(FrameList& list, std::span<const std::uint8_t> text);

}  // namespace tavrix
