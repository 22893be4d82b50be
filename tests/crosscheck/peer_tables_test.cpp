// Two whole tables held against mutagen: the bitrate and sampling frequency of
// every MPEG audio header index, read from files of that header, and the 126
// ID3v1 genre names. Where the control reads otherwise than mutagen, the rule
// is stated where it is applied.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include <nlohmann/json.hpp>

#include "control/tavrix.h"
#include "linux/linux_platform.h"
#include "crosscheck/peer_files.h"
#include "support/test_files.h"

namespace tavrix {
namespace {

using Json = nlohmann::json;

class PeerTables : public test::PeerSuite<PeerTables> {
public:
    static const char* script() { return "peer_tables.py"; }
    static std::string missing() { return test::haveMutagen() ? "" : "python3-mutagen"; }

protected:

    // A new control with its creation defaults, as a host makes one.
    struct Control {
        Control() : control(platform.platform()) { control.InitProperties(); }
        void read(const std::string& path) {
            control.put_Filename(fromUtf8(path));
            control.Read();
        }
        linux_platform::LinuxPlatform platform;
        Tavrix control;
    };
};

TEST_F(PeerTables, EveryMpegHeaderIndexAsMutagenReadsIt) {
    // mutagen's reading by version, layer, bitrate index and sampling index.
    using Key = std::tuple<double, int, int, int>;
    std::map<Key, const Json*> peer;
    for (const Json& file : manifest_["mpeg"])
        peer[{file["version"].get<double>(), file["layer"].get<int>(), file["bitrate_index"].get<int>(),
              file["sampling_index"].get<int>()}] = &file;
    // Three versions, three layers, bitrate indices 1 to 14, sampling indices 0 to 2.
    ASSERT_EQ(peer.size(), 3u * 3 * 14 * 3);

    Control c;
    test::Disagreements found;
    for (const auto& [key, file] : peer) {
        const auto [version, layer, bitrateIndex, samplingIndex] = key;
        const std::string where = (testing::Message() << "MPEG " << version << " layer " << layer
                                                      << ", bitrate index " << bitrateIndex << ", sampling index "
                                                      << samplingIndex).GetString();
        c.read(path((*file)["file"]));
        const Tavrix& t = c.control;
        // MPEG 2.5 reads as MPEG 2: a whole number cannot say 2.5. Its
        // frequencies and the lower-sampling-frequency bitrates of MPEG 2
        // and 2.5 are ISO/IEC 13818-3's, as mutagen reads them.
        found.expect(where, "MPEGVersion", version == 1 ? 1 : 2, t.get_MPEGVersion());
        found.expect(where, "Layer", layer, t.get_Layer());
        found.expect(where, "Frequency", (*file)["sample_rate"], t.get_Frequency());
        found.expect(where, "Bitrate", (*file)["bitrate"].get<int>() / 1000, t.get_Bitrate());
    }
    found.report();
}

// The indices no peer reads: mutagen refuses free format (bitrate index 0),
// bitrate index 15 and the reserved sampling index 3. The MPEG audio
// standards give them no bitrate and no frequency, and the control reads 0.
TEST_F(PeerTables, ReservedMpegIndicesReadAsZero) {
    test::ScratchDir dir;
    Control c;
    // FF FB 90 64 is MPEG 1 layer III at 128 kbit/s and 44100 Hz.
    const std::uint32_t base = 0xFFFB9064;
    for (const std::uint32_t versionBits : {0b11u, 0b10u, 0b00u}) {
        const std::uint32_t versioned = (base & ~(0b11u << 19)) | versionBits << 19;
        const struct {
            const char* what;
            std::uint32_t header;
            bool bitrateZero, frequencyZero;
        } cases[] = {
            {"bitrate index 0", versioned & ~(0xFu << 12), true, false},
            {"bitrate index 15", versioned | 0xFu << 12, true, false},
            {"sampling index 3", versioned | 0b11u << 10, false, true},
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(testing::Message() << k.what << ", version bits " << versionBits);
            c.read(dir.write("reserved.mp3", test::TagBuilder().audioFrames(4, k.header).bytes()));
            EXPECT_EQ(c.control.get_Bitrate() == 0, k.bitrateZero);
            EXPECT_EQ(c.control.get_Frequency() == 0, k.frequencyZero);
            if (k.bitrateZero) {
                EXPECT_EQ(c.control.get_Length(), 0);
            }
        }
    }
}

TEST_F(PeerTables, GenreNamesAsMutagenNamesThem) {
    const Json& peerNames = manifest_["genres"];
    ASSERT_GE(peerNames.size(), 126u);

    test::ScratchDir dir;
    const std::string genreFile = dir.write("genre.mp3", test::TagBuilder().audioFrames(2).bytes());
    Control writer, reader;
    writer.control.put_Filename(fromUtf8(genreFile));
    for (int index = 0; index < 256; ++index) {
        SCOPED_TRACE(testing::Message() << "genre " << index);
        std::string name;
        if (index < 126) {
            name = peerNames[static_cast<std::size_t>(index)];
            if (const auto other = test::kGenresSpelledOtherwise.find(index);
                other != test::kGenresSpelledOtherwise.end()) {
                EXPECT_EQ(name, other->second.second) << "mutagen's spelling changed";
                name = other->second.first;
            }
        }
        // The control names genres 0 to 125 only; mutagen's later additions
        // name no genre here.
        std::string reference("(");
        reference.append(std::to_string(index)).push_back(')');
        Text text = ascii(reference);
        EXPECT_EQ(toUtf8(reader.control.DecodeTCON(text)), name);
        if (index >= 126) continue;
        // Saved by name, the genre's number lands in the tag's last byte and
        // reads back as the same name.
        writer.control.put_Genre(fromUtf8(name));
        writer.control.Save();
        EXPECT_EQ(fixtures::readFile(genreFile).back(), index);
        reader.read(genreFile);
        EXPECT_EQ(toUtf8(reader.control.get_Genre()), name);
    }
}

}  // namespace
}  // namespace tavrix
