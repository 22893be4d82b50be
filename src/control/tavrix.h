/*
 * Offers a host one file's tag data as properties and methods over a single shared state, s_. The
 * host sets Filename, calls Read to fill s_, works through the getters and puts, and calls Save to
 * write from s_. A put first passes an access check and afterwards notifies the container, while
 * ReadProperties stores saved values without either. Error codes raised during Read reach the
 * advised sinks as events.
 */
#pragma once
// The Tavrix control: one instance per file a host works on.
#include <string_view>
#include <vector>

#include "base/checked.h"
#include "base/text.h"
#include "control/access.h"
#include "control/tavrix_events.h"
#include "platform/container.h"
#include "platform/platform.h"
#include "platform/property_bag.h"
#include "state/tavrix_state.h"

namespace tavrix {

class Tavrix {
public:
    // Creating the control runs Initialize, as the container does.
    explicit Tavrix(Platform& platform);

    // --- The container ---------------------------------------------------
    // Without a container the control behaves as at run time and sends its
    // change notices nowhere.
    void setContainer(Container* container) { container_ = container; }
    // A null sink or one already advised is ignored, so a single unadvise is enough to remove it.
    void advise(TavrixEvents* sink);
    void unadvise(TavrixEvents* sink);

    void Initialize();
    // Gives the saved members their starting values for a new control; ReadProperties does so for
    // a restored one.
    void InitProperties();
    void ReadProperties(PropertyBag& bag);
    void WriteProperties(PropertyBag& bag);
    void Resize();

    // --- Methods -----------------------------------------------------------
    void Clear();
    // Clears the old results before opening the file, so they are gone even when opening fails.
    void Read();
    void Save();
    // Looks names up in s_.GenreNames, which Initialize has to fill first.
    Text DecodeTCON(Text& text);
    void ShowAbout();

    Text TextFrame(Integer& FrameNumber) const;
    Integer TextFrameNum() const;
    Text TextFrameName(Integer& FrameNumber) const;
    Text UDTextFrame(Integer& FrameNumber) const;
    Integer UDTextFrameNum() const;
    Text UDTextFrameDescription(Integer& FrameNumber) const;
    Text UFID(Integer& FrameNumber) const;
    Integer UFIDNum() const;
    Text UFIDURL(Integer& FrameNumber) const;
    Text LinkFrame(Integer& FrameNumber) const;
    Integer LinkFrameNum() const;
    Text LinkFrameName(Integer& FrameNumber) const;
    Text UDLinkFrame(Integer& FrameNumber) const;
    Integer UDLinkFrameNum() const;
    Text UDLinkFrameDescription(Integer& FrameNumber) const;
    Text InvolvedPeople(Integer& FrameNumber) const;
    Integer InvolvedPeopleNum() const;
    Text InvolvedPeopleInvolvement(Integer& FrameNumber) const;
    Text MCDI() const;

    // --- Properties --------------------------------------------------------
    Text get_Filename() const { return s_.Filename; }
    // The puts are generated by a macro in tavrix.cpp, which needs a member of the same name in s_
    // and a put row in the member table; without the row the build stops.
    void put_Filename(const Text& v);
    Integer get_MPEGVersion() const { return s_.MPEGVersion; }
    void put_MPEGVersion(Integer v);
    Integer get_Layer() const { return s_.Layer; }
    void put_Layer(Integer v);
    Integer get_Bitrate() const { return s_.Bitrate; }
    void put_Bitrate(Integer v);
    Long get_Frequency() const { return s_.Frequency; }
    void put_Frequency(Long v);
    Long get_Mode() const { return s_.Mode; }
    void put_Mode(Long v);
    VBool get_Copyright() const { return s_.Copyright; }
    void put_Copyright(VBool v);
    VBool get_Original() const { return s_.Original; }
    void put_Original(VBool v);
    VBool get_PrivateBit() const { return s_.PrivateBit; }
    void put_PrivateBit(VBool v);
    Long get_Emphasis() const { return s_.Emphasis; }
    void put_Emphasis(Long v);
    Long get_HaveTag() const { return s_.HaveTag; }
    void put_HaveTag(Long v);
    Text get_Artist() const { return s_.Artist; }
    void put_Artist(const Text& v);
    Text get_Song() const { return s_.Song; }
    void put_Song(const Text& v);
    Text get_Album() const { return s_.Album; }
    void put_Album(const Text& v);
    Text get_Year() const { return s_.Year; }
    void put_Year(const Text& v);
    Text get_Comment() const { return s_.Comment; }
    void put_Comment(const Text& v);
    Text get_Genre() const { return s_.Genre; }
    void put_Genre(const Text& v);
    Integer get_Track() const { return s_.Track; }
    void put_Track(Integer v);
    Integer get_Length() const { return s_.Length; }
    void put_Length(Integer v);
    VBool get_Trim() const { return s_.Trim; }
    void put_Trim(VBool v);
    // Reads the slot that PictureID names at the time of the call, so changing PictureID changes
    // the result. WriteProperties checks the range of PictureID before calling it.
    PictureRef get_Picture() const;
    void putref_Picture(const PictureRef& v);
    Text get_PictureDescription() const;
    void put_PictureDescription(const Text& v);
    Integer get_PictureID() const { return s_.PictureID; }
    void put_PictureID(Integer v);

    // The members themselves, for inspection by the host's tooling and tests.
    const TavrixState& state() const { return s_; }
    Platform& platform() const { return platform_; }

private:
    // A put as the member table rules it: the access rule of the property's
    // row, then the value stored unchanged, then the change notice.
    template <class T>
    void put(Access rule, std::string_view name, T& member, const T& value);
    // Access::Always passes at once. Any other rule raises in design mode, and ReadOnly also
    // raises at run time, so a ReadOnly property can be put in neither mode.
    void checkAccess(Access rule);
    void raiseErrorEvent(Integer code);

    // Held by reference, so the platform must outlive the control.
    Platform& platform_;
    // Not owned: the host has to reset it through setContainer before the container goes away.
    Container* container_ = nullptr;
    // Not owned, free of nulls and duplicates, and called in the order advised. A sink must be
    // unadvised before it is destroyed.
    std::vector<TavrixEvents*> sinks_;
    TavrixState s_;
};

}  // namespace tavrix
