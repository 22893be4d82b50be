// A host keeps one control and reads file after file with it: each Read must
// give what a new control gives, whatever the file before held.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control/tavrix.h"
#include "fixtures/tag_builder.h"
#include "support/error_of.h"
#include "support/fake_platform.h"
#include "support/process_runner.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using fixtures::TagBuilder;
using namespace std::string_literals;

// Everything a host can read after Read, as one list of texts.
std::vector<Text> everything(const Tavrix& c) {
    std::vector<Text> all{c.get_Song(), c.get_Artist(), c.get_Album(), c.get_Year(), c.get_Comment(),
                          c.get_Genre(), c.MCDI()};
    for (long n : {long{c.get_HaveTag()}, long{c.get_Track()}, long{c.get_Bitrate()}, long{c.get_Frequency()},
                   long{c.get_Length()}, long{c.get_Mode()}})
        all.push_back(ascii(std::to_string(n)));
    auto list = [&](Integer (Tavrix::*count)() const, Text (Tavrix::*label)(Integer&) const,
                    Text (Tavrix::*value)(Integer&) const) {
        const Integer entries = (c.*count)();
        all.push_back(ascii("count " + std::to_string(entries)));
        for (Integer n = 0; n <= entries; ++n) {
            all.push_back((c.*label)(n));
            all.push_back((c.*value)(n));
        }
    };
    list(&Tavrix::TextFrameNum, &Tavrix::TextFrameName, &Tavrix::TextFrame);
    list(&Tavrix::UDTextFrameNum, &Tavrix::UDTextFrameDescription, &Tavrix::UDTextFrame);
    list(&Tavrix::UFIDNum, &Tavrix::UFIDURL, &Tavrix::UFID);
    list(&Tavrix::LinkFrameNum, &Tavrix::LinkFrameName, &Tavrix::LinkFrame);
    list(&Tavrix::UDLinkFrameNum, &Tavrix::UDLinkFrameDescription, &Tavrix::UDLinkFrame);
    list(&Tavrix::InvolvedPeopleNum, &Tavrix::InvolvedPeopleInvolvement, &Tavrix::InvolvedPeople);
    return all;
}

TEST(RepeatedReads, EachReadGivesWhatANewControlGives) {
    test::ScratchDir dir;
    std::string manyFrames = "big.mp3";
    TagBuilder big;
    big.v23();
    for (int i = 0; i < 40; ++i) big.frame("TIT2", "\0A rather long title number "s + std::to_string(i));
    big.frame("TXXX", "\0description\0value"s)
        .frame("UFID", "http://owner.example/\0identifier"s)
        .frame("WOAR", "http://artist.example/")
        .frame("WXXX", "\0shop\0http://shop.example/"s)
        .frame("IPLS", "\0producer\0Somebody\0mixer\0Somebody else\0"s)
        .frame("MCDI", "\x01\x02\x03"s)
        .audioFrames(4)
        .id3v1({"A title of thirty characters..", "An artist of thirty characters", "An album of thirty characters.",
                "1999", "A comment of 28 characters.", 9, 17})
        .writeTo(dir.file(manyFrames));
    // Its second text frame is not Latin-1: the entry that held a title in
    // big.mp3 must come back with an empty value.
    TagBuilder()
        .v23()
        .frame("TPE1", "\0Me"s)
        .frame("TALB", "\x01\xFF\xFEx\0"s)
        .audioFrames(4, 0xFFF38064)
        .id3v1({"Hi", "", "", "", "  x  ", 1, 200})
        .writeTo(dir.file("small.mp3"));
    TagBuilder().audioFrames(3).writeTo(dir.file("bare.mp3"));
    // Read stops at the TXXX frame without a zero byte, its value already in
    // the list and its description not.
    TagBuilder()
        .v23()
        .frame("TIT2", "\0Short"s)
        .frame("TXXX", "\0no zero byte"s)
        .audioFrames(4)
        .writeTo(dir.file("broken.mp3"));

    test::FakePlatform platform;
    Tavrix reused(platform.platform);
    reused.InitProperties();
    for (const char* name :
         {"big.mp3", "small.mp3", "bare.mp3", "big.mp3", "broken.mp3", "bare.mp3", "small.mp3", "broken.mp3"}) {
        SCOPED_TRACE(name);
        Tavrix fresh(platform.platform);
        fresh.InitProperties();
        int errors[2];
        for (int i : {0, 1}) {
            Tavrix& c = i == 0 ? reused : fresh;
            c.put_Filename(fromUtf8(dir.file(name)));
            errors[i] = test::errorOf([&] { c.Read(); });
        }
        EXPECT_EQ(errors[0], std::string(name) == "broken.mp3" ? 5 : 0);
        EXPECT_EQ(errors[0], errors[1]);
        EXPECT_EQ(everything(reused), everything(fresh));
    }
}

}  // namespace
}  // namespace tavrix
