/*
 * Gives the control's state its starting values, wipes the results of a tag and hands out picture
 * slots by checked index. The constructor makes one empty picture and keeps it in picEmpty; the
 * slots share that object, at first and again after each clearing, so clearing creates no new
 * picture.
 */
#include "control/tavrix_state.h"

namespace tavrix {

TavrixState::TavrixState() {
    picEmpty.picture = makeEmptyPicture();
    for (auto& slot : Picture1) slot.picture = picEmpty.picture;
}

PictureSlot& pictureSlot(TavrixState& state, std::int32_t index) {
    if (index < 0 || index >= kPictureSlotCount) raise(err::ControlArrayElementMissing);
    return state.Picture1[static_cast<std::size_t>(index)];
}

const PictureSlot& pictureSlot(const TavrixState& state, std::int32_t index) {
    // The cast only lets both overloads share one range check; nothing is written, and the caller
    // gets a const slot again.
    return pictureSlot(const_cast<TavrixState&>(state), index);
}

// Filename, Trim and StoredPicture are not touched here, so they outlive a clearing.
void clearTagResults(TavrixState& s) {
    for (auto& slot : s.Picture1) {
        slot.picture = s.picEmpty.picture;
        slot.description.clear();
    }
    s.MPEGVersion = s.Layer = s.Bitrate = 0;
    s.Frequency = s.Mode = 0;
    s.Copyright = s.Original = s.PrivateBit = VFalse;
    s.Emphasis = s.HaveTag = 0;
    for (Text* field : {&s.Artist, &s.Song, &s.Album, &s.Year, &s.Comment, &s.Genre}) field->clear();
    s.Track = s.Length = 0;
    s.PictureDescription.clear();
    s.PictureID = 0;
    for (FrameList* list : {&s.TextFrames, &s.UDTextFrames, &s.UFIDFrames, &s.LinkFrames,
                            &s.UDLinkFrames, &s.InvolvedPeopleList})
        list->recreate();
    s.MCDIData.clear();
}

// Sets plain fields only: Picture1 and the frame lists keep what they hold.
void applyCreationDefaults(TavrixState& s, PictureRef emptyPicture) {
    for (Text* field : {&s.Filename, &s.Artist, &s.Song, &s.Album, &s.Year, &s.Comment, &s.Genre,
                        &s.PictureDescription})
        field->clear();
    s.MPEGVersion = s.Layer = s.Bitrate = 0;
    s.Frequency = s.Mode = s.Emphasis = s.HaveTag = 0;
    s.Track = s.Length = s.PictureID = 0;
    s.Copyright = s.Original = s.PrivateBit = VFalse;
    s.Trim = VTrue;
    s.StoredPicture = std::move(emptyPicture);
}

}  // namespace tavrix
