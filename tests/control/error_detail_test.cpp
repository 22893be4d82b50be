// Where an error arose: every place where a file's content or size makes Read,
// Save or DecodeTCON fail names its phase and byte in the error's detail,
// while the number and the standard text stay what every host sees.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "automation/tavrix_dispatch.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using namespace std::string_literals;
using fixtures::apicData;
using fixtures::bytesOf;
using fixtures::mpegFrame;
using test::ControlOnDisk;
using test::ScratchDir;
using test::TagBuilder;

// What a call raised, copied out of the exception so that it can be compared after the catch.
// Number 0 with empty texts means that nothing was raised.
struct Raised {
    int number = 0;
    std::string description, detail;
};

// Turns a raised RuntimeError into a value, so that a missing error shows up as a wrong number
// instead of ending the test. Exceptions of other types pass through and fail the test by
// themselves.
template <class F>
Raised raisedBy(F&& fn) {
    try {
        fn();
    } catch (const RuntimeError& e) {
        return {e.number(), e.description(), e.detail()};
    }
    return {};
}

// The platform's texts for the numbers these errors carry.
const std::map<int, std::string> kStandardText{
    {5, "Invalid procedure call or argument"},
    {6, "Overflow"},
    {9, "Subscript out of range"},
    {13, "Type mismatch"},
    {53, "File not found"},
    {62, "Input past end of file"},
    {63, "Bad record number"},
    {75, "Path/File access error"},
    {340, "Control array element doesn't exist"},
};

// Checks all three parts without stopping at the first mismatch, so one run shows the number and
// the detail together.
void expectRaised(const Raised& r, int number, const std::string& detail) {
    EXPECT_EQ(r.number, number);
    // The text is looked up by the expected number, not the raised one. at() throws for a number
    // that kStandardText lacks, so a case with a new number needs an entry there first.
    EXPECT_EQ(r.description, kStandardText.at(number));
    EXPECT_EQ(r.detail, detail);
}

std::string repeated(char c, std::size_t n) { return std::string(n, c); }

// An APIC frame's data whose MIME type runs on for mimeLength bytes.
std::string longMimeType(std::size_t mimeLength) {
    // The leading zero is the text encoding byte; the MIME type starts behind it.
    std::string data(1, '\0');
    // The literal is split because "\x03d" would be read as one hex escape, and the s suffix keeps
    // its zero bytes. They are the MIME type's end, picture type 3 and the description "d" with
    // its end. The limit counts that first end too, so 40000 letters are reported as 40001.
    return data.append(mimeLength, 'a').append("\0\x03" "d\0"s);
}

// Offsets in the details count from 0: a tag's first frame header is byte 10,
// its data byte 20.
TEST(ErrorDetail, ReadNamesThePhaseAndTheByteOfEachFailure) {
    // Four bytes are enough, since these cases fail before a picture is decoded. With "image/png"
    // and the description "d" the frame's data is 1 + 9 + 1 + 1 + 1 + 1 + 4 = 18 bytes, the 18
    // found where 100 are declared.
    const auto smallPicture = bytesOf("PNG!");
    struct Case {
        const char* what;
        fixtures::Bytes file;
        int number;
        std::string detail;
    };
    // The offsets follow from the sizes before them. A TIT2 frame at byte 10 has a header of 10
    // bytes and here 6 bytes of data, so the TXXX frame behind it is at byte 26. Lengths in the
    // routing details leave out the encoding byte: "\0mood" gives 4. In the UTF-16 description FF
    // FE 64 00 00 the two zeros start at offset 3, which is odd, so they do not end it.
    const std::vector<Case> cases = {
        {"identifier cut short", bytesOf("ID"), 62,
         "ID3v2 header, byte 0: expected 3 bytes of the tag identifier, found 2 before the end of the file"},
        {"tag size cut short", bytesOf("ID3\x03\0\0\0\0"s), 62,
         "ID3v2 header, byte 6: expected 4 bytes of the tag size, found 2 before the end of the file"},
        {"frame ID cut short", TagBuilder().v23().declaredSize(100).tagBytes(bytesOf("TI")).bytes(), 62,
         "frame table, byte 10: expected 4 bytes of a frame ID, found 2 before the end of the file"},
        {"frame size cut short", TagBuilder().v23().declaredSize(100).tagBytes(bytesOf("TIT2\0\0"s)).bytes(), 62,
         "frame table, byte 14: expected 4 bytes of the frame size, found 2 before the end of the file"},
        {"frame data cut short", TagBuilder().v23().declaredSize(60).frameWithSize("TIT2", 50, bytesOf("\0Title"s)).bytes(), 62,
         "frame table, TIT2 frame at byte 10: expected 50 bytes of the frame's data at byte 20, found 6 before the "
         "end of the file"},
        {"TXXX without its zero byte",
         TagBuilder().v23().frame("TIT2", "\0Title"s).frame("TXXX", "\0mood"s).padding(10).audioFrames(1).id3v1({})
             .bytes(),
         5, "frame routing, TXXX frame at byte 26: expected a zero byte ending the description within 4 bytes, found none"},
        {"WXXX without its zero byte", TagBuilder().v23().frame("WXXX", "\0home"s).audioFrames(1).bytes(), 5,
         "frame routing, WXXX frame at byte 10: expected a zero byte ending the description within 4 bytes, found none"},
        {"UFID without its zero byte", TagBuilder().v23().frame("UFID", "owner"s).audioFrames(1).bytes(), 5,
         "frame routing, UFID frame at byte 10: expected a zero byte ending the owner identifier within 5 bytes, "
         "found none"},
        {"IPLS with a person cut short", TagBuilder().v23().frame("IPLS", "\0producer\0first"s).audioFrames(1).bytes(), 5,
         "frame routing, IPLS frame at byte 10: expected a zero byte ending a person's name within 5 bytes, found none"},
        {"text frame without an encoding byte", TagBuilder().v23().frame("TIT2", ""s).audioFrames(1).bytes(), 5,
         "frame routing, TIT2 frame at byte 10: expected an encoding byte, found an empty frame"},
        {"APIC MIME type cut short", TagBuilder().v23().frame("APIC", "\0image/png"s).audioFrames(1).bytes(), 5,
         "APIC extraction, APIC frame at byte 10: expected a zero byte ending the MIME type within 9 bytes of the "
         "frame, found none"},
        {"APIC without its picture type", TagBuilder().v23().frame("APIC", "\0image/png\0"s).audioFrames(1).bytes(), 5,
         "APIC extraction, APIC frame at byte 10: expected the picture type behind the MIME type, found the end of "
         "the frame"},
        {"APIC description cut short", TagBuilder().v23().frame("APIC", "\0image/png\0\x03" "desc"s).audioFrames(1)
             .bytes(), 5,
         "APIC extraction, APIC frame at byte 10: expected a zero byte ending the description within 4 bytes of the "
         "frame, found none"},
        {"APIC UTF-16 description cut short", TagBuilder().v23().frame("APIC", "\1image/png\0\x03\xFF\xFE" "d\0\0"s)
             .audioFrames(1).bytes(), 5,
         "APIC extraction, APIC frame at byte 10: expected two zero bytes at an even offset ending the description "
         "within 5 bytes of the frame, found none"},
        {"APIC picture cut short",
         TagBuilder().v23().declaredSize(110).frameWithSize("APIC", 100, apicData("image/png", 3, "d", smallPicture))
             .bytes(), 62,
         "frame table, APIC frame at byte 10: expected 100 bytes of the frame's data at byte 20, found 18 before the "
         "end of the file"},
        {"APIC MIME type too long",
         TagBuilder().v23().frame("APIC", longMimeType(40000)).bytes(), 6,
         "APIC extraction, APIC frame at byte 10: expected the MIME type of at most 32766 bytes, its end included, "
         "found 40001"},
        {"APIC header too long",
         TagBuilder().v23().frame("APIC", apicData(repeated('a', 20000), 3, repeated('d', 20000), smallPicture)).bytes(),
         6, "APIC extraction, APIC frame at byte 10: expected a header of at most 32767 bytes, found 40004"},
        {"APIC picture type without a slot",
         TagBuilder().v23().frame("APIC", apicData("image/png", 21, "d", smallPicture)).audioFrames(1).id3v1({})
             .bytes(),
         340, "APIC extraction, APIC frame at byte 10: picture slots: expected a picture type of 0 to 20, found 21"},
        {"MPEG header cut short", TagBuilder().v23().frame("TIT2", "\0T"s).audio(bytesOf("\xFF\xFB")).bytes(), 62,
         "MPEG header, byte 23: expected 3 bytes of the MPEG audio header's bytes 2 to 4, found 1 before the end of "
         "the file"},
        {"no room for an ID3v1 tag", TagBuilder().audio(mpegFrame(0xFFFB9064, 57)).bytes(), 63,
         "ID3v1 phase, byte 0: expected a file of at least 128 bytes, found 57"},
    };
    ScratchDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new control for each case, so that nothing a failed Read left behind reaches the next
        // one.
        ControlOnDisk control;
        // Numbered names, 0.mp3, 1.mp3 and so on, give each case its own file in the shared
        // folder.
        control.control.put_Filename(fromUtf8(dir.write(std::to_string(n++).append(".mp3"), c.file)));
        expectRaised(raisedBy([&] { control.control.Read(); }), c.number, c.detail);
    }
}

TEST(ErrorDetail, FileOperationsNameTheOperationAndTheFile) {
    ScratchDir dir;
    const std::string absent = dir.file("absent.mp3");
    // This file opens without trouble and fails only on its size, so its detail gives a byte and a
    // length where the failed openings give the path.
    const std::string shortFile = dir.write("short.mp3", mpegFrame(0xFFFB9064, 57));
    struct Case {
        const char* what;
        std::string path;
        // Chooses the call: Save when true, Read when false.
        bool save;
        int number;
        std::string detail;
    };
    // The same absent path is used for Read and Save. Save also raises 53 for it, so it does not
    // create the file, and the two details differ in the operation and in the access asked for.
    const std::vector<Case> cases = {
        {"Read of a missing file", absent, false, 53, "Read: opening \"" + absent + "\" for reading"},
        {"Read of a folder", dir.path(), false, 75, "Read: opening \"" + dir.path() + "\" for reading"},
        {"Save to a missing file", absent, true, 53, "Save: opening \"" + absent + "\" for reading and writing"},
        {"Save to a file without room for a tag", shortFile, true, 63,
         "Save, byte 0: expected a file of at least 128 bytes, found 57"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControlOnDisk control;
        control.control.put_Filename(fromUtf8(c.path));
        expectRaised(raisedBy([&] { c.save ? control.control.Save() : control.control.Read(); }), c.number, c.detail);
    }
}

TEST(ErrorDetail, DecodeTconNamesTheReference) {
    // Each input fails at a different check. In (17)(Rock) the first reference passes and the
    // detail names the second; 256 is a valid number but past 255; 99999999999 does not even fit
    // 32 bits, whose signed maximum is 2147483647.
    const std::pair<const char16_t*, std::pair<int, std::string>> cases[] = {
        {u"(17)(Rock)", {13, "DecodeTCON, reference (Rock): expected a genre number, CR or RX"}},
        {u"(256)", {9, "DecodeTCON, reference (256): expected a genre number of 0 to 255"}},
        {u"(99999999999)", {6, "DecodeTCON, reference (99999999999): expected a number of 32 bits"}},
    };
    // No Filename is set and nothing is read, as DecodeTCON works on the text passed to it. One
    // control serves all cases, so a failed call must leave it usable for the next.
    ControlOnDisk control;
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(toUtf8(input));
        Text text = input;
        expectRaised(raisedBy([&] { control.control.DecodeTCON(text); }), expected.first, expected.second);
    }
}

// Hosts see the numbers and texts as before: the Error event's codes, and a
// failed call's number and description through automation.
TEST(ErrorDetail, EventsAndAutomationErrorsAreUnchanged) {
    ScratchDir dir;
    // Tags that Read reports through the Error event instead of raising an error: one of version
    // 4, and one of version 3 built with 0x80 as its third argument.
    const std::pair<fixtures::Bytes, Integer> events[] = {
        {TagBuilder().id3v2(4).frame("TIT2", "\0T"s).audioFrames(1).id3v1({}).bytes(), 100},
        {TagBuilder().id3v2(3, 0, 0x80).frame("TIT2", "\0T"s).audioFrames(1).id3v1({}).bytes(), 101},
    };
    for (const auto& [file, code] : events) {
        ControlOnDisk control;
        control.control.put_Filename(fromUtf8(dir.write("event.mp3", file)));
        // Number 0 is raisedBy's answer for a call that returned normally.
        EXPECT_EQ(raisedBy([&] { control.control.Read(); }).number, 0);
        // Comparing the whole list also catches an event fired twice or a second code beside the
        // expected one.
        EXPECT_EQ(control.events.codes, std::vector<Integer>{code});
    }

    ControlOnDisk control;
    TavrixDispatch dispatch(control.control);
    // A named variable, because the span passed to invoke points at it for the length of the call.
    Variant filename = fromUtf8(dir.write("short.mp3", mpegFrame(0xFFFB9064, 57)));
    ASSERT_TRUE(dispatch.invoke(*dispatch.idOfName(u"Filename"), InvokePropertyPut, std::span(&filename, 1)).ok());
    const DispatchResult r = dispatch.invoke(*dispatch.idOfName(u"Read"), InvokeMethod, {});
    // Through automation the failure comes back as a result, not as a C++ exception. This check
    // and the next are fatal, since the lines below dereference r.error.
    ASSERT_EQ(r.status, DispatchStatus::Exception);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->number(), 63);
    EXPECT_EQ(r.error->description(), "Bad record number");
    // The same detail as in the table's last case, where Read is called directly: the automation
    // layer passes it on unchanged beside the standard text.
    EXPECT_EQ(r.error->detail(), "ID3v1 phase, byte 0: expected a file of at least 128 bytes, found 57");
}

}  // namespace
}  // namespace tavrix
