#include "state/tavrix_state.h"

namespace tavrix {

TavrixState::TavrixState(PictureRef emptyPicture) {
    picEmpty.picture = std::move(emptyPicture);
    for (auto& slot : Picture1) slot.picture = picEmpty.picture;
}

PictureSlot& pictureSlot(TavrixState& state, std::int32_t index) {
    if (index < 0 || index >= kPictureSlotCount) raise(err::ControlArrayElementMissing);
    return state.Picture1[static_cast<std::size_t>(index)];
}

const PictureSlot& pictureSlot(const TavrixState& state, std::int32_t index) {
    return pictureSlot(const_cast<TavrixState&>(state), index);
}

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

}  // namespace tavrix
