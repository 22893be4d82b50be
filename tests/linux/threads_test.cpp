// Controls on the Linux platform in different threads, each on its own file,
// read as one at a time.
#include <gtest/gtest.h>

#include <sstream>
#include <thread>

#include "linux/support/linux_control.h"
#include "linux/linux_platform.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using namespace std::string_literals;
using test::ScratchDir;
using test::TagBuilder;

// Seven files that send Read down different paths: an ID3v1 tag alone, many kinds of frames, an
// unknown picture type, two bitmaps, version 4, a TXXX without its zero byte, and bytes that are
// all 0xFF. The s suffix matters: without it a literal such as "\0Title\0" would end at its first
// zero byte.
std::vector<fixtures::Bytes> fixtureSet() {
    const fixtures::Id3v1Fields v1{.song = "Song", .artist = "Artist", .track = 2, .genre = 9};
    return {
        TagBuilder().audioFrames(2).id3v1(v1).bytes(),
        TagBuilder().v23().frame("TIT2", "\0Title\0"s).frame("TXXX", "\0k\0v"s).frame("IPLS", "\0a\0b\0"s)
            .frame("WOAR", "http://w"s).frame("MCDI", "\1\2"s).padding(30).audioFrames(2, 0xFFF3B0C4).id3v1(v1).bytes(),
        TagBuilder().v23().frame("APIC", fixtures::apicData("image/xyz", 3, "d", fixtures::Bytes(40, 1)))
            .frame("TALB", "\0x"s).padding(5).audioFrames(1).bytes(),
        TagBuilder().v23().frame("APIC", fixtures::apicData("image/bmp", 3, "front", fixtures::bmpPicture(24, 16)))
            .frame("APIC", fixtures::apicData("image/bmp", 4, "back", fixtures::bmpPicture(8, 8))).audioFrames(1).bytes(),
        TagBuilder().id3v2(4).padding(10).audioFrames(1).id3v1(v1).bytes(),
        TagBuilder().v23().frame("TXXX", "\0no zero"s).audioFrames(1).bytes(),
        fixtures::Bytes(100, 0xFF),
    };
}

// Everything a host can read of a control, as one text.
std::string describe(const Tavrix& t, int error) {
    // The error number comes first, so a read that fails differently shows up even when the fields
    // agree. The frame lists count from 1 up to and including their number.
    std::ostringstream out;
    out << error << '|' << toUtf8(t.get_Song()) << '|' << toUtf8(t.get_Artist()) << '|' << t.get_Track() << '|'
        << toUtf8(t.get_Genre()) << '|' << t.get_HaveTag() << '|' << t.get_Bitrate() << '|' << t.get_Frequency() << '|'
        << t.get_Mode() << '|' << t.get_Length() << '|' << toUtf8(t.MCDI());
    for (Integer n = 1; n <= t.TextFrameNum(); ++n) out << '|' << toUtf8(t.TextFrameName(n)) << '=' << toUtf8(t.TextFrame(n));
    for (Integer n = 1; n <= t.UDTextFrameNum(); ++n) out << '|' << toUtf8(t.UDTextFrame(n));
    for (Integer n = 1; n <= t.InvolvedPeopleNum(); ++n) out << '|' << toUtf8(t.InvolvedPeople(n));
    for (Integer n = 1; n <= t.LinkFrameNum(); ++n) out << '|' << toUtf8(t.LinkFrame(n));
    // Dereferences each slot's picture without a check, so it relies on slots holding a picture
    // object, possibly an empty one, even after a failed Read.
    for (const PictureSlot& slot : t.state().Picture1)
        out << '|' << slot.picture->widthPixels() << 'x' << slot.picture->heightPixels() << toUtf8(slot.description);
    return out.str();
}

std::string readOnce(const std::string& path) {
    // Platform and control are both new and end with the call, so nothing is shared with other
    // threads except the file.
    test::LinuxControlOnDisk c;
    const int error = c.read(path);
    return describe(c.control, error);
}

// A control on a platform that other threads' controls share.
std::string readOn(linux_platform::LinuxPlatform& platform, const std::string& path) {
    // Takes the same steps as LinuxControlOnDisk but attaches no event log. Its text is compared
    // with readOnce's, so a Read must give the same result with or without a listener.
    Tavrix control(platform.platform());
    control.InitProperties();
    control.put_Filename(fromUtf8(path));
    const int error = test::errorOf([&] { control.Read(); });
    return describe(control, error);
}

TEST(Threads, EightThreadsReadAsOneAtATime) {
    linux_platform::LinuxPlatform shared;
    ScratchDir dir;
    std::vector<std::string> paths;
    const auto set = fixtureSet();
    for (std::size_t i = 0; i < set.size(); ++i)
        paths.push_back(dir.write(std::string("f").append(std::to_string(i)).append(".mp3"), set[i]));
    std::vector<std::string> expected;
    // The expected texts are made on this thread before any other starts. After that, paths and
    // expected are only read, so the threads need no lock for them.
    for (const auto& p : paths) expected.push_back(readOnce(p));

    constexpr int kThreads = 8;
    constexpr int kRounds = 20;
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round)
                for (std::size_t i = 0; i < paths.size(); ++i) {
                    // Each thread starts at a different place in the list, so different files are
                    // read at the same moment: thread 3 begins with file 3 and reaches file 0 at i
                    // = 4, since 7 % 7 = 0. With seven files, thread 7 starts at file 0 like
                    // thread 0, but on its own platform.
                    const std::size_t k = (i + static_cast<std::size_t>(t)) % paths.size();
                    // Half the threads bring their own platform, half share one.
                    const std::string got = t % 2 ? readOnce(paths[k]) : readOn(shared, paths[k]);
                    // Each thread counts in its own element, and the counts are checked only after
                    // the joins, which keeps the assertions on the main thread.
                    if (got != expected[k]) ++mismatches[static_cast<std::size_t>(t)];
                }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

}  // namespace
}  // namespace tavrix
