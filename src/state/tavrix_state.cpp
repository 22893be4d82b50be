/*
 * Sets up a control's state and empties its tag results. Both parts rest on picEmpty: the
 * constructor gives its picture to every slot, and clearing puts that same picture back.
 */
#include "state/tavrix_state.h"

namespace tavrix {

TavrixState::TavrixState(PictureRef emptyPicture) {
    picEmpty.picture = std::move(emptyPicture);
    for (auto& slot : Picture1) slot.picture = picEmpty.picture;
}

void clearTagResults(TavrixState& s) {
    // Slots already empty are only looked at: after a file without
    // pictures, Clear writes none of them.
    for (auto& slot : s.Picture1) {
        if (slot.picture != s.picEmpty.picture) slot.picture = s.picEmpty.picture;
        if (!slot.description.empty()) slot.description.clear();
    }
    s.MPEGVersion = s.Layer = s.Bitrate = 0;
    s.Frequency = s.Mode = 0;
    s.Copyright = s.Original = s.PrivateBit = VFalse;
    s.Emphasis = s.HaveTag = 0;
    for (Text* field : {&s.Artist, &s.Song, &s.Album, &s.Year, &s.Comment, &s.Genre}) field->clear();
    s.Track = s.Length = 0;
    s.unnamedGenreByte.reset();
    s.PictureDescription.clear();
    s.PictureID = 0;
    // Recreating also makes a list exist that did not before, so after the first clear its count
    // is 0 instead of error 9.
    for (FrameList* list : {&s.TextFrames, &s.UDTextFrames, &s.UFIDFrames, &s.LinkFrames,
                            &s.UDLinkFrames, &s.InvolvedPeopleList})
        list->recreate();
    s.MCDIData.clear();
}

}  // namespace tavrix
