/*
 * The bytes in front of an APIC picture are read strictly in file order, since each field starts
 * where the one before it was found to end. Two text readers, one for single bytes and one for
 * UTF-16, find a terminator through FileBlocks and return the text with its length in bytes;
 * readApicHeader adds up these lengths to tell where the picture begins. Errors open with the
 * place it sets on the file before the first read.
 */
#include "read/apic_header.h"

#include <array>
#include <limits>
#include <string>

#include "read/error_place.h"
#include "read/file_blocks.h"

namespace tavrix {

namespace {

constexpr std::uint8_t kUtf16WithByteOrderMark = 1;
constexpr std::array<std::uint8_t, 4> kApicId{'A', 'P', 'I', 'C'};

struct TerminatedText {
    Text text;
    std::int64_t length = 0;  // bytes, terminator included
};

// The counters of the header scans are 16-bit: one that would pass 32767
// overflows.
void checkScanCounter(const FileBlocks& file, std::int64_t bytesScanned, const char* what) {
    constexpr std::int64_t kLongestText = std::numeric_limits<Integer>::max() - 1;
    if (bytesScanned > kLongestText)
        raise(err::Overflow, file.placeText(0) + ": expected " + what + " of at most " + byteCount(kLongestText) +
                                 ", its end included, found " + std::to_string(bytesScanned));
}

// A text of single bytes ended by one zero byte.
TerminatedText readByteText(FileBlocks& file, std::int64_t start, const char* what) {
    const std::int64_t end = file.find(start, 0, what);
    // The terminator is counted: for "image/png" from position 22 the zero stands at 31, so the
    // length is 10 and 9 bytes are text.
    const std::int64_t length = end - start + 1;
    checkScanCounter(file, length, what);
    return {bytesToText(file.bytesAt(start, length - 1, what)), length};
}

Text decodeUtf16(std::span<const std::uint8_t> bytes) {
    // Without a byte order mark, UTF-16 is big-endian.
    bool littleEndian = false;
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        littleEndian = true;
        bytes = bytes.subspan(2);
    } else if (bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
        bytes = bytes.subspan(2);
    }
    Text text;
    text.reserve(bytes.size() / 2);
    // An odd last byte has no partner and is dropped. FF FE 41 00 leaves 41 00 here, which gives
    // 0x0041 with the halves swapped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto hi = littleEndian ? bytes[i + 1] : bytes[i];
        const auto lo = littleEndian ? bytes[i] : bytes[i + 1];
        text.push_back(static_cast<char16_t>(hi << 8 | lo));
    }
    return text;
}

// A UTF-16 text ended by two zero bytes at an even offset from its start.
TerminatedText readUtf16Text(FileBlocks& file, std::int64_t start, const char* what) {
    std::int64_t from = start;
    while (true) {
        const std::int64_t zero = file.find(from, 0, what);
        checkScanCounter(file, zero - start + 1, what);
        // The parity test keeps the zero halves of two neighbouring units from passing as the end.
        // In 00 41 01 00 00 00 the zero at offset 3 is odd and skipped, and the pair at 4 ends the
        // text, for a length of 6.
        if ((zero - start) % 2 == 0 && file.byteAt(zero + 1, "the second zero byte ending the description") == 0) {
            const std::int64_t length = zero - start + 2;
            checkScanCounter(file, length, what);
            return {decodeUtf16(file.bytesAt(start, length - 2, what)), length};
        }
        from = zero + 1;
    }
}

}  // namespace

ApicHeader readApicHeader(FileBlocks& file, std::int64_t dataPos) {
    // The file keeps only a pointer to the ID, so the ID must outlive the reads, as this constant
    // does.
    file.setPlace(kApicPhase, kApicId.data(), frameHeaderOffset(dataPos));
    const std::uint8_t encoding = file.byteAt(dataPos, "the text encoding");
    const TerminatedText mime = readByteText(file, dataPos + 1, "the MIME type");
    const std::int64_t typePosition = dataPos + 1 + mime.length;
    ApicHeader header;
    header.mimeType = mime.text;
    header.pictureType = file.byteAt(typePosition, "the picture type");
    // The description ends as its encoding says; every other encoding keeps
    // the single zero byte.
    const TerminatedText description = encoding == kUtf16WithByteOrderMark
                                           ? readUtf16Text(file, typePosition + 1, "the description")
                                           : readByteText(file, typePosition + 1, "the description");
    header.description = description.text;
    // The encoding byte and the picture type byte, plus the two texts.
    const std::int64_t headerLength = mime.length + description.length + 2;
    // Two texts can each pass their own check and still be too long together, as 20000 + 20000 + 2
    // = 40002 is, so the 64-bit sum is tested before it is narrowed.
    if (headerLength > std::numeric_limits<Integer>::max())
        raise(err::Overflow, file.placeText(0) + ": expected a header of at most " +
                                 byteCount(std::numeric_limits<Integer>::max()) + ", found " +
                                 std::to_string(headerLength));
    header.headerLength = static_cast<Integer>(headerLength);
    return header;
}

std::string apicFramePlace(std::int64_t dataPos) {
    return framePlace(kApicPhase, kApicId, frameHeaderOffset(dataPos));
}

Text imageTypeOf(const Text& mimeType) {
    constexpr std::u16string_view kImagePrefix = u"image/";
    // The match is case-sensitive: "image/png" gives "png", "image/" an empty text, and
    // "IMAGE/PNG" comes back whole.
    if (mimeType.starts_with(kImagePrefix)) return mimeType.substr(kImagePrefix.size());
    return mimeType;
}

}  // namespace tavrix
