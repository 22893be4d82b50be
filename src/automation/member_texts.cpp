/*
 * Holds the reference texts as constant tables and hands out read-only views of them. The small
 * error tables come first because the entries of kTexts refer to them through spans, and several
 * members share one table. A macro writes the three entries that every frame list needs, so that
 * the six lists read alike. Callers either walk the whole table or look up one member by its exact
 * name; the error event and the loading of saved forms have views of their own. The compiler
 * cannot compare a sentence with the behaviour it describes, so a change to a member's errors or
 * limits has to be carried over here by hand.
 */
#include "automation/member_texts.h"

#include <array>

namespace tavrix::reference {

namespace {

using E = MemberError;

// Runs from opening the file, over its length, to its contents. The entries that say "raised when
// the rest of the file is read" are held back: Read goes on to the end and only then raises them,
// so keep that wording in step with the order of work in Read. Tags that lead to the Error event
// are not listed here but in kEventCodes.
constexpr E kReadErrors[] = {
    {53, "the file does not exist"},
    {70, "the file may not be opened"},
    {75, "the file cannot be opened for another reason, or is no regular file: a folder, a pipe, a device"},
    {63, "the file is shorter than 128 bytes"},
    {62, "the file ends inside something read: the tag header, a frame, a picture or the MPEG header"},
    {5, "a frame lacks the terminator or the encoding byte it needs; raised when the rest of the file is read"},
    {6, "a picture frame's header is longer than 32,767 bytes"},
    {340, "a picture frame names a picture type above 20; raised when the rest of the file is read"},
    {481, "a picture cannot be decoded or is too large; raised when the rest of the file is read"},
    {7, "memory runs out while a picture loads"},
};
// Shares four numbers with kReadErrors but not the table, since the wording differs: 53 has to say
// that Save creates no file, and 70 speaks of writing.
constexpr E kSaveErrors[] = {
    {53, "the file does not exist (none is created)"},
    {70, "the file may not be written"},
    {75, "the file cannot be opened for another reason, or is no regular file: a folder, a pipe, a device"},
    {63, "the file is shorter than 128 bytes"},
    {61, "the disk is full; the file is left as it was"},
};
// The three numbers part the ways a reference can fail: (Rock) is no number and gives 13,
// (3000000000) is above 2,147,483,647 and gives 6, and (300) fits 32 bits but lies outside 0 to
// 255 and gives 9.
constexpr E kDecodeTconErrors[] = {
    {13, "a reference in parentheses is not a number"},
    {6, "a reference is a number outside the signed 32-bit range, -2,147,483,648 to 2,147,483,647"},
    {9, "a reference is a number outside 0 to 255"},
};
// An empty list and a list not yet made differ: after Clear a count is 0, before the first Clear
// or Read it raises 9. The limit of 32,767 is the largest signed 16-bit number.
constexpr E kCountErrors[] = {
    {9, "before the first Clear or Read"},
    {6, "the list holds more than 32,767 entries"},
};
// Entry 0 is valid and empty, so a list of 3 entries accepts 0 to 3, while 4 or -1 raises 9. A
// script that passes 40000 gets 6 instead, because the conversion fails before the range of the
// list is looked at.
constexpr E kEntryErrors[] = {
    {9, "FrameNumber is outside 0 to the count, or before the first Clear or Read"},
    {6, "from a script, a FrameNumber outside -32,768 to 32,767: the conversion to the argument's 16-bit type "
        "raises it before the member runs"},
};
// Belongs to the two members that read a slot, not to PictureID itself: t.PictureID = 21 succeeds,
// and the following read of t.Picture raises 340.
constexpr E kSlotErrors[] = {
    {340, "PictureID is outside 0 to 20"},
};

// The capitalised parameters are member names, turned into text by #; the lower-case ones must be
// string literals, because they are joined to their neighbours by literal concatenation and a
// variable would not compile. For TextFrameNum and TextFrameName the second example becomes "For i
// = 1 To t.TextFrameNum: WScript.Echo t.TextFrameName(i): Next". The example argument serves the
// third entry alone. No comma follows that entry, so each use in the table supplies its own.
#define TAVRIX_FRAME_LIST_TEXTS(Count, Label, Value, holds, label, value, example)                       \
    MemberText{#Count, "The number of entries of " holds "; 0 after Clear.", kCountErrors,               \
               "n = t." #Count},                                                                          \
        MemberText{#Label, "The " label " of entry FrameNumber of " holds ", counted from 1 to " #Count   \
                           "; entry 0 gives the empty text.",                                             \
                   kEntryErrors, "For i = 1 To t." #Count ": WScript.Echo t." #Label "(i): Next"},        \
        MemberText{#Value, "The " value " of entry FrameNumber of " holds ", counted from 1 to " #Count   \
                           "; entry 0 gives the empty text.",                                             \
                   kEntryErrors, example}

constexpr auto kTexts = std::to_array<MemberText>({
    {"Clear",
     "Empties the tag results: the properties that Read fills, the six frame lists, MCDI and the 21 picture "
     "slots, and sets PictureID to 0. Filename and Trim keep their values.",
     {},
     "t.Clear"},
    {"Read",
     "Reads the file that Filename names: its ID3v1 tag, the frames and pictures of its ID3v2.3 tag and its "
     "first MPEG audio header, beginning with Clear. An ID3v2 tag of another version, or with "
     "unsynchronisation, raises the Error event (100, 101) instead of an error; Read passes over its frames "
     "and reads on behind the tag.",
     kReadErrors,
     "t.Filename = \"C:\\Music\\song.mp3\": t.Read"},
    {"DecodeTCON",
     "Decodes the genre references of ID3v2 content-type text: (17) gives Rock, (RX) Remix, (CR) Cover, (( a "
     "parenthesis, and text outside parentheses stays as it is. Text is taken by reference and consumed: it "
     "comes back empty. After an error it holds what followed the failing reference: s = \"(17)(Rock)Indie\" "
     "raises 13 and leaves \"Indie\" in s.",
     kDecodeTconErrors,
     "s = \"(17)Indie\": WScript.Echo t.DecodeTCON(s)   ' RockIndie"},
    TAVRIX_FRAME_LIST_TEXTS(TextFrameNum, TextFrameName, TextFrame, "the text frames (TextFrames)", "frame ID",
                            "text", "WScript.Echo t.TextFrameName(1) & \" = \" & t.TextFrame(1)"),
    TAVRIX_FRAME_LIST_TEXTS(UDTextFrameNum, UDTextFrameDescription, UDTextFrame, "the TXXX frames (UDTextFrames)",
                            "description", "value",
                            "WScript.Echo t.UDTextFrameDescription(1) & \" = \" & t.UDTextFrame(1)"),
    TAVRIX_FRAME_LIST_TEXTS(UFIDNum, UFIDURL, UFID, "the UFID frames (UFIDFrames)", "owner identifier",
                            "identifier", "WScript.Echo t.UFIDURL(1) & \" = \" & t.UFID(1)"),
    {"Save",
     "Writes Song, Artist, Album, Year, Comment, Track and Genre as a 128-byte ID3v1.1 tag at the end of the "
     "file that Filename names, replacing its ID3v1 tag or appending one. A failed Save leaves the file as it "
     "was.",
     kSaveErrors,
     "t.Artist = \"Nadia Vell\": t.Save"},
    {"Filename", "The file that Read reads and Save writes.", {}, "t.Filename = \"C:\\Music\\song.mp3\""},
    {"MPEGVersion", "The MPEG version of the first audio frame header: 1 or 2 (MPEG 2.5 reads as 2, since a "
                    "whole number cannot say 2.5); 0 when none was found. That header is the one at the end of the "
                    "ID3v2 tag (the start of the file without one) when a frame sync stands there, else the first "
                    "valid header within 64 KiB behind it whose next frame follows one frame length further.", {},
     "WScript.Echo t.MPEGVersion"},
    {"Layer", "The layer of the first audio frame header: 1, 2 or 3; 0 when none was found.", {},
     "WScript.Echo t.Layer"},
    {"Bitrate", "The bitrate of the first audio frame header in kbit/s, as ISO/IEC 11172-3 and 13818-3 give it "
                "(MPEG 2.5 takes MPEG 2's); for a stream whose first frame holds a Xing or VBRI header with its "
                "frame and byte counts, the average over the playing time; 0 when none was found or for the free "
                "format.", {},
     "WScript.Echo t.Bitrate & \" kbit/s\""},
    {"Frequency", "The sampling frequency of the first audio frame header in Hz: 44100, 48000 or 32000 for MPEG "
                  "1, 22050, 24000 or 16000 for MPEG 2, 11025, 12000 or 8000 for MPEG 2.5; 0 when none was "
                  "found.", {},
     "WScript.Echo t.Frequency & \" Hz\""},
    {"Mode", "The channel mode of the first audio frame header, a constant of propMode.", {},
     "If t.Mode = 3 Then WScript.Echo \"mono\""},
    {"Copyright", "The copyright flag of the first audio frame header.", {}, "WScript.Echo t.Copyright"},
    {"Original", "The original flag of the first audio frame header.", {}, "WScript.Echo t.Original"},
    {"PrivateBit", "The private bit of the first audio frame header.", {}, "WScript.Echo t.PrivateBit"},
    {"Emphasis", "The emphasis of the first audio frame header, a constant of propEmphasis.", {},
     "If t.Emphasis = 0 Then WScript.Echo \"no emphasis\""},
    {"HaveTag", "Which tags Read found, a constant of propHaveTag: 1 for an ID3v1 tag, 2 for an ID3v2 tag, 3 "
                "for both.", {}, "If t.HaveTag And 1 Then WScript.Echo \"ID3v1 tag\""},
    {"Artist", "The artist of the ID3v1 tag, as Read found it and Save writes it (30 characters).", {},
     "t.Artist = \"Nadia Vell\""},
    {"Song", "The song title of the ID3v1 tag, as Read found it and Save writes it (30 characters).", {},
     "WScript.Echo t.Song"},
    {"Album", "The album of the ID3v1 tag, as Read found it and Save writes it (30 characters).", {},
     "WScript.Echo t.Album"},
    {"Year", "The year of the ID3v1 tag, as Read found it and Save writes it (4 characters).", {},
     "t.Year = \"2026\""},
    {"Comment", "The comment of the ID3v1 tag, as Read found it and Save writes it (28 characters beside a "
                "track number, else 30).", {}, "WScript.Echo t.Comment"},
    {"Genre", "The genre of the ID3v1 tag as its name in the genre table; Save writes a name outside the "
              "table as genre 255, no genre. A genre number without a name (126 to 254) reads as the empty text, "
              "and Save writes that number back until Genre is put.", {}, "t.Genre = \"Rock\""},
    {"Track", "The track number of the ID3v1.1 tag; 0 for none. Save writes a number outside 1 to 255 as 0.", {},
     "t.Track = 3"},
    {"Length", "The playing time in whole seconds (halves to even, at most 32767): the frames that a Xing, Info "
               "or VBRI header in the first frame counts, times the samples of a frame, over Frequency; without "
               "one, the bytes from the first audio frame header to the end of the file (an ID3v1 tag there left "
               "out) at Bitrate. 0 when no header was found.", {}, "WScript.Echo t.Length & \" s\""},
    {"Trim", "Whether Read strips the blanks around the ID3v1 fields, each of which ends at its first zero byte "
             "in any case; True when a control is created.",
     {}, "t.Trim = False"},
    {"Picture", "The picture of picture slot PictureID (0 to 20, the picture types of ID3v2), the empty "
                "picture when the slot holds none. A picture put into it is accepted and kept nowhere.",
     kSlotErrors, "t.PictureID = 3: Set p = t.Picture"},
    {"PictureDescription", "The description of the picture of slot PictureID.", kSlotErrors,
     "t.PictureID = 3: WScript.Echo t.PictureDescription"},
    {"PictureID", "The picture slot that Picture and PictureDescription read: the picture type, 0 to 20 (3 is "
                  "the front cover). Any number is stored; it is checked when a slot is read.", {},
     "t.PictureID = 3"},
    {"ShowAbout", "Shows the control's About box and returns when it closes.", {}, "t.ShowAbout"},
    TAVRIX_FRAME_LIST_TEXTS(LinkFrameNum, LinkFrameName, LinkFrame, "the URL link frames (LinkFrames)", "frame ID",
                            "URL", "WScript.Echo t.LinkFrameName(1) & \" = \" & t.LinkFrame(1)"),
    TAVRIX_FRAME_LIST_TEXTS(UDLinkFrameNum, UDLinkFrameDescription, UDLinkFrame, "the WXXX frames (UDLinkFrames)",
                            "description", "URL",
                            "WScript.Echo t.UDLinkFrameDescription(1) & \" = \" & t.UDLinkFrame(1)"),
    TAVRIX_FRAME_LIST_TEXTS(InvolvedPeopleNum, InvolvedPeopleInvolvement, InvolvedPeople,
                            "the pairs of the IPLS frame (InvolvedPeopleList)", "involvement", "person",
                            "WScript.Echo t.InvolvedPeopleInvolvement(1) & \": \" & t.InvolvedPeople(1)"),
    {"MCDI", "The data of the last MCDI frame (music CD identifier), one character for each byte.", {},
     "WScript.Echo Len(t.MCDI)"},
});

#undef TAVRIX_FRAME_LIST_TEXTS

// These codes reach a handler as ErrNum and are not raised as runtime errors, which is why they
// are kept apart from kReadErrors. A tag of version 2.4 gives 100; a version 3 tag with the
// unsynchronisation flag gives 101.
constexpr EventCode kEventCodes[] = {
    {100, "the file's ID3v2 tag is of another version than 3"},
    {101, "the file's ID3v2 tag uses unsynchronisation"},
};

// Belongs to no single member, so no entry of kTexts refers to it. 13 is about the type of a saved
// value, 6 about a number of a usable type that is too large or too small. 481 stands here for
// size alone, whereas in kReadErrors it also covers pictures that cannot be decoded.
constexpr E kSavedFormErrors[] = {
    {13, "a saved value is of the wrong type"},
    {6, "a saved number is out of its property's range"},
    {481, "a saved picture is too large"},
};

}  // namespace

// The tables have static storage, so this span and those of the other functions stay valid for the
// whole run and own nothing.
std::span<const MemberError> savedFormErrors() { return kSavedFormErrors; }

std::span<const MemberText> memberTexts() { return kTexts; }

// Compares exactly, letter case included, unlike the lookup of names in dispatch: "Filename" is
// found, "filename" is not. The result points into kTexts and must not be freed.
const MemberText* memberText(std::string_view name) {
    // The loop variable has to be a reference: the address of a copy would dangle after the
    // return. The first match wins, so a second entry of the same name would never be found.
    for (const MemberText& text : kTexts)
        if (text.name == name) return &text;
    // An empty name ends here as well, since no entry has one. Callers must test the result before
    // they use it.
    return nullptr;
}

std::span<const EventCode> errorEventCodes() { return kEventCodes; }

// A const at namespace scope is normally local to its file; the extern declaration in the included
// header is what lets other files link to this one and the next. Both are initialised at compile
// time, so they can be used during static initialisation elsewhere.
const std::string_view kErrorEventText =
    "Raised by Read, on the caller's thread, when it meets an ID3v2 tag that it cannot read; Read then stops "
    "after the tag header and returns normally, the ID3v1 properties left empty. The control does not look at "
    "ErrNum again after the handlers return.";

// Windows Script Host finds a handler by prefix and event name, so t_Error fits a control
// connected with the prefix t_, in line with the name t in the other examples. The colons keep the
// whole procedure on one line.
const std::string_view kErrorEventVbscript =
    "Sub t_Error(ErrNum): WScript.Echo \"Error event \" & ErrNum: End Sub";

}  // namespace tavrix::reference
