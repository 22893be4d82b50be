/*
 * Splits the front of an APIC frame into MIME type, picture type and description, and works out
 * how many bytes lie before the picture data. readApicHeader walks the frame from front to back;
 * readTerminatedText gives it each text with the byte length that leads to the next field. Damaged
 * or overlong input raises, with the place from apicFramePlace in the detail.
 */
#include "read/apic_header.h"

#include <array>
#include <cstring>
#include <limits>
#include <string>

#include "base/runtime_error.h"
#include "base/utf16_bytes.h"
#include "read/error_place.h"

namespace tavrix {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint8_t kUtf16WithByteOrderMark = 1;
constexpr std::array<std::uint8_t, 4> kApicId{'A', 'P', 'I', 'C'};

struct TerminatedText {
    Text text;
    std::int64_t length = 0;  // bytes, terminator included
};

[[noreturn, gnu::cold]] void raiseDamaged(std::int64_t dataPos, const std::string& what) {
    raise(err::InvalidProcedureCall, apicFramePlace(dataPos) + ": " + what);
}

// The counters of the header scans are 16-bit: one that would pass 32767
// overflows.
void checkScanCounter(std::int64_t dataPos, std::int64_t bytesScanned, const char* what) {
    // The limit is 32766: a text of 32765 bytes with its zero byte passes, one byte more raises
    // Overflow.
    constexpr std::int64_t kLongestText = std::numeric_limits<Integer>::max() - 1;
    if (bytesScanned > kLongestText)
        raise(err::Overflow, apicFramePlace(dataPos) + ": expected " + what + " of at most " +
                                 byteCount(kLongestText) + ", its end included, found " +
                                 std::to_string(bytesScanned));
}

// A text at the start of bytes, ended by one zero byte, or in UTF-16 by a
// zero unit at an even offset; it must end inside the frame.
TerminatedText readTerminatedText(Bytes bytes, bool utf16, std::int64_t dataPos, const char* what) {
    std::size_t end = Text::npos;
    // An empty span may hold a null pointer, which memchr must not get even for zero bytes, so
    // empty input counts as having no terminator.
    if (utf16) {
        end = utf16TerminatorOf(bytes);
    } else if (const void* zero = bytes.empty() ? nullptr : std::memchr(bytes.data(), 0, bytes.size())) {
        end = static_cast<std::size_t>(static_cast<const std::uint8_t*>(zero) - bytes.data());
    }
    if (end == Text::npos)
        raiseDamaged(dataPos, std::string(utf16 ? "expected two zero bytes at an even offset ending "
                                                : "expected a zero byte ending ")
                                  .append(what)
                                  .append(" within ")
                                  .append(byteCount(static_cast<std::int64_t>(bytes.size())))
                                  .append(" of the frame, found none"));
    // Counts the terminator, two bytes in UTF-16, so that the caller can step over it.
    const std::int64_t length = static_cast<std::int64_t>(end) + (utf16 ? 2 : 1);
    checkScanCounter(dataPos, length, what);
    TerminatedText text;
    text.length = length;
    if (utf16)
        assignUtf16(text.text, bytes.first(end));
    else
        assignText(text.text, bytes.first(end));
    return text;
}

}  // namespace

ApicHeader readApicHeader(Bytes frame, std::int64_t dataPos) {
    if (frame.empty()) raiseDamaged(dataPos, "expected a text encoding byte, found an empty frame");
    const std::uint8_t encoding = frame[0];
    const TerminatedText mime = readTerminatedText(frame.subspan(1), false, dataPos, "the MIME type");
    const std::size_t typeOffset = static_cast<std::size_t>(1 + mime.length);
    // True when the MIME type's zero byte is the frame's last. A frame that ends right behind the
    // picture type passes here and fails in the description, which then gets no bytes.
    if (typeOffset >= frame.size())
        raiseDamaged(dataPos, "expected the picture type behind the MIME type, found the end of the frame");
    ApicHeader header;
    header.mimeType = mime.text;
    header.pictureType = frame[typeOffset];
    // The description ends as its encoding says; every other encoding keeps
    // the single zero byte.
    const TerminatedText description = readTerminatedText(
        frame.subspan(typeOffset + 1), encoding == kUtf16WithByteOrderMark, dataPos, "the description");
    header.description = description.text;
    // The encoding byte and the picture type byte, plus the two texts.
    const std::int64_t headerLength = mime.length + description.length + 2;
    // Two texts within their own limits can still add up to too much, as 20000 + 20000 + 2 does,
    // so the sum is checked before it is narrowed.
    if (headerLength > std::numeric_limits<Integer>::max())
        raise(err::Overflow, apicFramePlace(dataPos) + ": expected a header of at most " +
                                 byteCount(std::numeric_limits<Integer>::max()) + ", found " +
                                 std::to_string(headerLength));
    // With encoding 0, MIME type image/png and an empty description this is 10 + 1 + 2 = 13, and
    // the picture data starts at frame[13].
    header.headerLength = static_cast<Integer>(headerLength);
    return header;
}

std::string apicFramePlace(std::int64_t dataPos) {
    return framePlace(kApicPhase, kApicId, frameHeaderOffset(dataPos));
}

Text imageTypeOf(const Text& mimeType) {
    constexpr std::u16string_view kImagePrefix = u"image/";
    // A MIME type of just "image/" gives an empty text.
    if (mimeType.starts_with(kImagePrefix)) return mimeType.substr(kImagePrefix.size());
    return mimeType;
}

}  // namespace tavrix
