#pragma once
// What one control holds between calls: each property's value under the
// property's own name, the frame lists, the genre table and the picture
// slots. Read and Save work on it directly; the members of Tavrix put the
// access rules in front of it.
#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "base/checked.h"
#include "base/picture.h"
#include "base/runtime_error.h"
#include "base/text.h"
#include "genres/genre_table.h"
#include "state/frame_list.h"

namespace tavrix {

enum propMode : std::int32_t { modeStereo = 0, modeJointStereo = 1, modeDualChannel = 2, modeMono = 3 };
enum propEmphasis : std::int32_t { emphasisNone = 0, emphasis5015ms = 1, emphasisCCITTj17 = 2 };
enum propHaveTag : std::int32_t { tagNone = 0, tagID3v1 = 1, tagID3v2 = 2, tagID3Both = 3 };

struct PictureSlot {
    PictureRef picture;
    Text description;
};

inline constexpr int kPictureSlotCount = 21;

struct TavrixState {
    GenreTable GenreNames;
    FrameList TextFrames;
    FrameList UDTextFrames;
    FrameList UFIDFrames;
    FrameList LinkFrames;
    FrameList UDLinkFrames;
    FrameList InvolvedPeopleList;
    Text MCDIData;
    Integer PictureID = 0;
    PictureRef StoredPicture;  // null until the defaults or a saved form set it
    Text PictureDescription;
    VBool Trim = VFalse;
    Integer Length = 0;
    Text Artist;
    Text Song;
    Text Album;
    Text Year;
    Text Comment;
    Text Genre;
    Integer Track = 0;
    Long HaveTag = tagNone;
    Long Emphasis = emphasisNone;
    Text Filename;
    Integer MPEGVersion = 0;
    Integer Layer = 0;
    Integer Bitrate = 0;
    Long Frequency = 0;
    Long Mode = modeStereo;
    VBool Copyright = VFalse;
    VBool Original = VFalse;
    VBool PrivateBit = VFalse;

    std::array<PictureSlot, kPictureSlotCount> Picture1;
    PictureSlot picEmpty;

    // The genre byte of the ID3v1 tag that Read found when the table has no
    // name for it (126 to 254): Genre is empty then, and Save writes the byte
    // back rather than lose it to 255. Forgotten by Clear, by every Read and
    // by a put of Genre; never saved with the form.
    std::optional<std::uint8_t> unnamedGenreByte;

    // Every slot and picEmpty start with the empty picture that the
    // platform's loader gives for an empty path.
    explicit TavrixState(PictureRef emptyPicture);
};

// The automation widths of the properties, which the saved form and the type
// library take for granted.
static_assert(std::is_same_v<decltype(TavrixState::HaveTag), Long>);
static_assert(std::is_same_v<decltype(TavrixState::Mode), Long>);
static_assert(std::is_same_v<decltype(TavrixState::Emphasis), Long>);
static_assert(std::is_same_v<decltype(TavrixState::Frequency), Long>);
static_assert(std::is_same_v<decltype(TavrixState::MPEGVersion), Integer>);
static_assert(std::is_same_v<decltype(TavrixState::Track), Integer>);
static_assert(std::is_same_v<decltype(TavrixState::PictureID), Integer>);
static_assert(std::is_same_v<decltype(TavrixState::Trim), VBool>);

// The slot of the given index; any other index names no slot (error 340).
// Inline: a host reads the slots one by one, a call or two for each.
inline PictureSlot& pictureSlot(TavrixState& state, std::int32_t index) {
    if (index < 0 || index >= kPictureSlotCount) raise(err::ControlArrayElementMissing);
    return state.Picture1[static_cast<std::size_t>(index)];
}
inline const PictureSlot& pictureSlot(const TavrixState& state, std::int32_t index) {
    return pictureSlot(const_cast<TavrixState&>(state), index);
}

// Empties the tag results; keeps Filename, Trim, StoredPicture and the genres.
void clearTagResults(TavrixState& state);

}  // namespace tavrix
