// Writes the seed corpora of the fuzz targets, made by the fixture builder.
#include <filesystem>
#include <string>

#include "base/rgba_picture.h"
#include "control/stream_form.h"
#include "control/member_table.h"
#include "control/tavrix.h"
#include "fixtures/picture_builder.h"
#include "fixtures/program_arguments.h"
#include "fixtures/tag_builder.h"
#include "support/fake_platform.h"

using namespace tavrix::fixtures;
using namespace std::string_literals;

namespace {
// Stores one corpus entry as dir/name, creating the folder first if needed. The bytes come by
// value, so the extra leading 1 goes into a copy; in main only the "read" seeds ask for it.
void seed(const std::filesystem::path& dir, const std::string& name, Bytes bytes, bool withTrimByte) {
    std::filesystem::create_directories(dir);
    if (withTrimByte) bytes.insert(bytes.begin(), 1);
    writeFile((dir / name).string(), bytes);
}
// The stream forms a control saves: a new one, one with tag properties, and
// one that keeps a picture from a container's bag.
std::vector<Bytes> savedForms() {
    tavrix::test::FakePlatform platform;
    std::vector<Bytes> forms;
    // Each control is written into a form of its own, so no property of one control can show up in
    // the bytes of the next.
    const auto save = [&](tavrix::Tavrix& control) {
        tavrix::StreamForm form;
        control.WriteProperties(form);
        forms.push_back(form.serialised());
    };
    tavrix::Tavrix fresh(platform.platform);
    fresh.InitProperties();
    save(fresh);
    tavrix::Tavrix tagged(platform.platform);
    tagged.InitProperties();
    tagged.put_Filename(u"C:\\music\\song.mp3");
    tagged.put_Artist(u"Nadia Vell");
    tagged.put_Song(u"Caf\u00e9");
    tagged.put_Track(7);
    tagged.put_Trim(tavrix::VFalse);
    tagged.put_PictureID(25);
    save(tagged);
    tavrix::StreamForm withPicture;
    // Four bytes a pixel: 3 x 2 pixels need exactly these 24 bytes. The fourth pixel has alpha 0,
    // so the picture is not opaque throughout.
    const std::vector<std::uint8_t> rgba{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 128, 9, 9, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    // The Picture key is written twice on purpose, as the handwritten form seed in main also
    // carries two Picture entries.
    for (int i = 0; i < 2; ++i)
        withPicture.writeProperty(u"Picture", tavrix::ObjectRef::of(std::make_shared<const tavrix::RgbaPicture>(
                                                  tavrix::PictureKind::Bitmap, 3, 2, rgba)), {});
    tavrix::Tavrix pictured(platform.platform);
    pictured.InitProperties();
    // The picture reaches this control by a restore from the form above, not by a put, so saving
    // it again covers the way from bag to control to stream.
    pictured.ReadProperties(withPicture);
    save(pictured);
    return forms;
}

}  // namespace

int main(int argc, char** argv) {
    const auto folder = programArguments(argc, argv, 1, "make_seeds DIR");
    if (!folder) return 2;
    const std::filesystem::path root = folder->front();
    const auto read = root / "read";
    const Id3v1Fields v1{.song = "Song", .artist = "Artist", .album = "Album", .year = "2001",
                         .comment = "Comment", .track = 5, .genre = 17};
    seed(read, "plain", TagBuilder().audioFrames(2).id3v1(v1).bytes(), true);
    // The s suffix matters: these frame bodies begin with or contain zero bytes, and a plain
    // literal turned into a string would end at the first one, leaving "\0Title\0" empty.
    seed(read, "frames", TagBuilder().v23().frame("TIT2", "\0Title\0"s).frame("TXXX", "\0d\0v"s)
        .frame("UFID", "o\0id"s).frame("WOAR", "http://x"s).frame("WXXX", "\0d\0http://y"s)
        .frame("IPLS", "\0a\0b\0"s).frame("MCDI", "\1\2"s).padding(20).audioFrames(1).id3v1(v1).bytes(), true);
    // UTF-16 strings with and without byte order marks, one with a lone
    // surrogate, and frames whose flags add bytes: grouped, encrypted,
    // compressed (a text and a picture).
    seed(read, "utf16", TagBuilder().v23().frame("TIT2", "\1\xFF\xFET\0i\0\0\0"s)
        .frame("TPE1", "\1\xFE\xFF\0A\xD8\0\0\0"s).frame("TXXX", "\1\xFF\xFE" "d\0\0\0v\0"s)
        .frame("WXXX", "\1d\0\0\0http://y\0"s).frame("IPLS", "\1\xFF\xFE" "a\0\0\0\xFF\xFE" "b\0\0\0"s)
        .padding(20).audioFrames(1).id3v1(v1).bytes(), true);
    // The flags are bits of the ID3v2.3 frame header's second flag byte: 0x20 grouped, 0x40
    // encrypted, 0x80 compressed, hence 0xA0 for the picture that is both. The bytes 5 and 0x80
    // that lead the first two bodies are the group and the encryption method.
    seed(read, "flags", TagBuilder().v23().frameWithFlags("TIT2", 0x20, bytesOf("\5\0Grouped"s))
        .frameWithFlags("TALB", 0x40, bytesOf("\x80\0Secret"s))
        .frameWithFlags("TPE1", 0x80, compressedFrameData(bytesOf("\0Compressed\0"s)))
        .frameWithFlags("APIC", 0xA0, [] {
            Bytes data = compressedFrameData(apicData("image/png", 3, "cover", bytesOf("\x89PNG\r\n\x1a\n"s)));
            data.insert(data.begin() + 4, 9);  // the group byte, behind the decompressed size
            return data;
        }())
        .padding(20).audioFrames(1).id3v1(v1).bytes(), true);
    // Two pictures in one tag, each with only the opening bytes of its format and no image behind
    // them.
    seed(read, "apic", TagBuilder().v23().frame("APIC", apicData("image/png", 3, "cover", bytesOf("\x89PNG\r\n\x1a\n"s)))
        .frame("APIC", apicData("image/jpeg", 4, "back", bytesOf("\xFF\xD8\xFF\xE0"s), 1)).padding(8).audioFrames(1).bytes(), true);
    seed(read, "bmp", TagBuilder().v23().frame("APIC", apicData("image/bmp", 0, "", bmpPicture(4, 3))).audioFrames(1).bytes(), true);
    seed(read, "v24", TagBuilder().id3v2(4).padding(10).audioFrames(1).bytes(), true);
    // In the tag header, unlike in a frame, 0x80 is the unsynchronisation flag. The tag holds
    // padding and no frames.
    seed(read, "unsync", TagBuilder().id3v2(3, 0, 0x80).padding(10).audioFrames(1).bytes(), true);
    const auto picture = root / "picture";
    // No leading byte here: picture_fuzzer.cpp writes its whole input to the file it decodes, so a
    // 1 in front would hide the BMP signature.
    seed(picture, "bmp", bmpPicture(5, 4), false);
    const auto form = root / "form";
    seed(form, "saved", bytesOf(R"({"Format":"tavrix-form","Version":1,"Properties":[
        {"Key":"Filename","Type":"string","Value":"/x.mp3"},{"Key":"MPEGVersion","Type":"int16","Value":1},
        {"Key":"Frequency","Type":"int32","Value":44100},{"Key":"Copyright","Type":"boolean","Value":true},
        {"Key":"Artist","Type":"string","Value":"Someone"},{"Key":"Trim","Type":"boolean","Value":false},
        {"Key":"Picture","Type":"picture","Value":{"Kind":0}},{"Key":"Picture","Type":"nothing"},
        {"Key":"PictureID","Type":"int16","Value":3}]})"), false);
    // The first byte tells how the stream behaves (fuzz/stream_form_fuzzer.cpp).
    const auto streamForm = root / "stream_form";
    // Counts on across all forms, so that no name repeats: three forms by three modes give saved-0
    // to saved-8, and saved-4 is the tagged control with mode 1.
    int n = 0;
    for (const Bytes& form : savedForms()) {
        for (std::uint8_t mode : {0, 1, 14}) {
            // A fresh copy for each mode, or the mode bytes would pile up in front of the form.
            Bytes seeded = form;
            seeded.insert(seeded.begin(), mode);
            seed(streamForm, "saved-" + std::to_string(n++), seeded, false);
        }
    }
    // Values for the 24 rows as property_bag_fuzzer.cpp draws them: each of
    // its type, then each of another, then pictures of every size.
    const auto bag = root / "property_bag";
    // A zero byte makes the bag hand back the row's default and uses up nothing more, so one byte
    // serves each row.
    seed(bag, "defaults", Bytes(24, 0), false);
    for (const bool rightTypes : {true, false}) {
        Bytes values;
        for (const tavrix::SavedRow& row : tavrix::kSavedRows) {
            using tavrix::WrittenAs;
            // The second round gives a text to every row; rows that are written as strings get the
            // same value in both rounds.
            const WrittenAs type = rightTypes ? row.writtenAs : WrittenAs::String;
            switch (type) {
                // Choice 6, a length of 2, then two little-endian UTF-16 units: "ab".
                case WrittenAs::String: values.insert(values.end(), {6, 2, 'a', 0, 'b', 0}); break;
                case WrittenAs::Int16: values.insert(values.end(), {2, 7, 0}); break;
                // Little-endian 0x0000AC44, which is 44100.
                case WrittenAs::Int32: values.insert(values.end(), {3, 0x44, 0xAC, 0, 0}); break;
                case WrittenAs::Boolean: values.insert(values.end(), {5, 0xFF, 0xFF}); break;
                // Choice 11 reads a two-byte kind (1), one byte each for width (2) and height (1),
                // then a count of 2 pixels and their 8 bytes, so size and pixels agree.
                case WrittenAs::Object: values.insert(values.end(), {11, 1, 0, 2, 1, 2, 1, 2, 3, 4, 5, 6, 7, 8}); break;
            }
        }
        seed(bag, rightTypes ? "typed" : "texts", values, false);
    }
    // Twenty defaults come first, so the two pictures are the 21st and 22nd values drawn. After
    // them the input is used up, and the bag reads zeros, which are defaults again.
    Bytes pictures(20, 0);
    pictures.insert(pictures.end(), {10, 1, 0, 0x20, 0x4E, 0, 0, 1, 0, 0, 0, 0});  // 20000 x 1 without pixels
    pictures.insert(pictures.end(), {15, 11, 4, 0, 1, 1, 1, 9, 9, 9, 9});          // a reference to an icon
    seed(bag, "pictures", pictures, false);
    const auto header = root / "picture_header";
    seed(header, "bmp", bitmapFile({.width = 5, .height = 4}), false);
    // A 12-byte header is the old BMP core header, and the 124 bytes of the next seed are the
    // version 5 header.
    seed(header, "bmp-core", bitmapFile({.width = 5, .height = 2, .bitCount = 8, .headerSize = 12}), false);
    seed(header, "bmp-v5", bitmapFile({.width = 3, .height = 4, .bitCount = 32, .headerSize = 124, .topDown = true}), false);
    seed(header, "bmp-rle", bitmapFile({.width = 30, .height = 2, .runLength = true}), false);
    seed(header, "jpeg", jpegPicture(17, 9), false);
    seed(header, "gif", gifPicture(5, 3), false);
    seed(header, "png", pngPicture(6, 4), false);
    seed(header, "tiff", tiffPicture(3, 2), false);
    // The first argument is the type field of the icon file: 1 for an icon, 2 for a cursor.
    seed(header, "ico", iconPicture(1, 4, 3), false);
    seed(header, "cur", iconPicture(2, 4, 3), false);
    seed(header, "ico-png", pngIconPicture(8, 8), false);
    seed(header, "wmf", placeableMetafile(), false);
    seed(header, "emf", enhancedMetafile(), false);
    const auto dispatch = root / "dispatch";
    // One request a line. save-form comes before load-form on the same path, so the load can find
    // what the save left in the in-memory files.
    seed(dispatch, "script", bytesOf("get Filename\nput Artist \"x\"\nmode design\nput Trim 0\nmode run\n"
        "put Filename \"/fuzz/a.mp3\"\ncall Read\ncall DecodeTCON \"(17)\"\ncall TextFrame 1\n"
        "putref Picture empty\nsave-form /fuzz/f.json\nload-form /fuzz/f.json\nresize 10 20\ninit\ncall Save\n"), false);
    const auto tcon = root / "tcon";
    // Several references followed by free text, a parenthesis that never closes, and a doubled
    // opening one.
    for (const auto& [name, text] : {std::pair{"refs", "(17)(RX)(CR)Indie"}, {"open", "(4"}, {"nested", "((1)"}})
        seed(tcon, name, bytesOf(text), false);
    return 0;
}
