// The nineteen methods through which a host reads the frame lists.
#include "control/tavrix.h"
#include "state/frame_list.h"

namespace tavrix {

// The count, value and label methods of a list read the same vector of entries in s_, so one frame
// number picks both halves of one entry.
Integer Tavrix::TextFrameNum() const { return entryCount(s_.TextFrames); }
// The number comes by reference because call1 in control/member_values.h passes the Integer inside
// the caller's own variant.
Text Tavrix::TextFrame(Integer& n) const { return entryAt(s_.TextFrames, n).Value; }
Text Tavrix::TextFrameName(Integer& n) const { return entryAt(s_.TextFrames, n).Label; }
Integer Tavrix::UDTextFrameNum() const { return entryCount(s_.UDTextFrames); }
Text Tavrix::UDTextFrame(Integer& n) const { return entryAt(s_.UDTextFrames, n).Value; }
Text Tavrix::UDTextFrameDescription(Integer& n) const { return entryAt(s_.UDTextFrames, n).Label; }
Integer Tavrix::UFIDNum() const { return entryCount(s_.UFIDFrames); }
Text Tavrix::UFID(Integer& n) const { return entryAt(s_.UFIDFrames, n).Value; }
// The label and value methods share a signature, so swapping them in a row of kFrameLists would
// still compile and exchange the two texts.
Text Tavrix::UFIDURL(Integer& n) const { return entryAt(s_.UFIDFrames, n).Label; }
Integer Tavrix::LinkFrameNum() const { return entryCount(s_.LinkFrames); }
Text Tavrix::LinkFrame(Integer& n) const { return entryAt(s_.LinkFrames, n).Value; }
Text Tavrix::LinkFrameName(Integer& n) const { return entryAt(s_.LinkFrames, n).Label; }
Integer Tavrix::UDLinkFrameNum() const { return entryCount(s_.UDLinkFrames); }
Text Tavrix::UDLinkFrame(Integer& n) const { return entryAt(s_.UDLinkFrames, n).Value; }
Text Tavrix::UDLinkFrameDescription(Integer& n) const { return entryAt(s_.UDLinkFrames, n).Label; }
Integer Tavrix::InvolvedPeopleNum() const { return entryCount(s_.InvolvedPeopleList); }
Text Tavrix::InvolvedPeople(Integer& n) const { return entryAt(s_.InvolvedPeopleList, n).Value; }
Text Tavrix::InvolvedPeopleInvolvement(Integer& n) const {
    return entryAt(s_.InvolvedPeopleList, n).Label;
}
// A single text, not a list: it takes no frame number and has a row in kMembers but none in
// kFrameLists.
Text Tavrix::MCDI() const { return s_.MCDIData; }

}  // namespace tavrix
