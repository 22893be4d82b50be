#include "base/text.h"

#include <array>
#include <atomic>
#include <cstring>
#include <forward_list>
#include <mutex>

namespace tavrix {

namespace {
// Characters of the bytes 0x80 to 0x9F; the rest of Windows-1252 equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The characters of the 256 bytes of a code page: a conversion costs a load
// per byte instead of a call.
using ByteCharacters = std::array<char16_t, 256>;

// Built at compile time: byte 0x41 stays U+0041, while 0x80 takes the first entry of
// kHighControls, U+20AC.
constexpr ByteCharacters kWindows1252Characters = [] {
    ByteCharacters characters{};
    for (std::size_t byte = 0; byte < characters.size(); ++byte)
        characters[byte] = byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : static_cast<char16_t>(byte);
    return characters;
}();

class Windows1252 final : public CodePage {
public:
    char16_t byteToChar(std::uint8_t byte) const override { return kWindows1252Characters[byte]; }
    std::uint8_t charToByte(char16_t ch) const override {
        if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return static_cast<std::uint8_t>(ch);
        // Only characters outside the ranges that map to themselves reach this search; U+20AC is
        // found at index 0 and gives 0x80.
        for (std::size_t i = 0; i < kHighControls.size(); ++i)
            if (kHighControls[i] == ch) return static_cast<std::uint8_t>(0x80 + i);
        return '?';
    }
};

const Windows1252 kWindows1252;

// Whether the bytes 0 to 0x7F stand for the characters of the same numbers,
// as they do in most code pages: such bytes widen without the table.
constexpr bool keepsAscii(const ByteCharacters& characters) {
    for (std::size_t byte = 0; byte < 0x80; ++byte)
        if (characters[byte] != byte) return false;
    return true;
}

// A chosen code page with the characters of its bytes.
struct ChosenPage {
    const CodePage* page;
    ByteCharacters characters;
    bool asciiKept;
};

constexpr ChosenPage kWindows1252Page{&kWindows1252, kWindows1252Characters, keepsAscii(kWindows1252Characters)};
std::atomic<const ChosenPage*> chosenPage{&kWindows1252Page};

// Every page chosen so far, kept for the process's life, so that a conversion
// that runs while another page is chosen still reads a whole table.
const ChosenPage* remember(const CodePage& page) {
    static std::mutex guard;
    static std::forward_list<ChosenPage> chosen;
    const std::lock_guard<std::mutex> lock(guard);
    for (const ChosenPage& known : chosen)
        if (known.page == &page) return &known;
    ChosenPage& made = chosen.emplace_front(ChosenPage{&page, {}, false});
    for (std::size_t byte = 0; byte < made.characters.size(); ++byte)
        made.characters[byte] = page.byteToChar(static_cast<std::uint8_t>(byte));
    made.asciiKept = keepsAscii(made.characters);
    return &made;
}

const ChosenPage& current() { return *chosenPage.load(std::memory_order_acquire); }

}  // namespace

const CodePage& windows1252() { return kWindows1252; }

void useCodePage(const CodePage* chosen) {
    // The release store pairs with the acquire load in current(), so a thread that sees the new
    // pointer also sees its filled table.
    chosenPage.store(chosen ? remember(*chosen) : &kWindows1252Page, std::memory_order_release);
}

char16_t byteToChar(std::uint8_t byte) { return current().characters[byte]; }

std::uint8_t charToByte(char16_t ch) { return current().page->charToByte(ch); }

namespace {

// Eight bytes below 0x80 as the eight characters of the same numbers.
void widenAscii8(const std::uint8_t* in, char16_t* out) {
#if defined(__GNUC__)
    using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
    using Chars8 = std::uint16_t __attribute__((vector_size(16)));
    Bytes8 bytes;
    std::memcpy(&bytes, in, sizeof bytes);
    const Chars8 chars = __builtin_convertvector(bytes, Chars8);
    std::memcpy(out, &chars, sizeof chars);
#else
    for (std::size_t k = 0; k < 8; ++k) out[k] = in[k];
#endif
}

}  // namespace

void assignText(Text& text, std::span<const std::uint8_t> bytes) {
    const ChosenPage& page = current();
    const std::size_t count = bytes.size();
    text.resize(count);
    const std::uint8_t* in = bytes.data();
    char16_t* out = text.data();
    std::size_t i = 0;
    // Eight bytes at a time: a run of ASCII, as most tag text is, widens in a
    // few vector instructions; any other eight go through the table.
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, in + i, sizeof word);
        if (page.asciiKept && (word & kHighBits) == 0) {
            widenAscii8(in + i, out + i);
        } else {
            for (std::size_t k = 0; k < 8; ++k) out[i + k] = page.characters[in[i + k]];
        }
    }
    // The last few bytes of a text of eight or more: the last eight again,
    // when they are ASCII, rather than one at a time.
    if (i < count && count >= 8 && page.asciiKept) {
        std::uint64_t word;
        std::memcpy(&word, in + count - 8, sizeof word);
        if ((word & kHighBits) == 0) {
            widenAscii8(in + count - 8, out + count - 8);
            return;
        }
    }
    for (; i < count; ++i) out[i] = page.characters[in[i]];
}

Text bytesToText(std::span<const std::uint8_t> bytes) {
    Text text;
    assignText(text, bytes);
    return text;
}

std::string textToBytes(std::u16string_view text) {
    const CodePage& chosen = *current().page;
    // One byte for each UTF-16 unit, so a surrogate pair takes two bytes.
    std::string bytes(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = static_cast<char>(chosen.charToByte(text[i]));
    return bytes;
}

void appendUtf16(Text& out, char32_t cp) {
    if (cp >= 0x10000) {
        // For U+1F600 the remainder is 0xF600: its upper ten bits, 0x3D, give 0xD83D and its lower
        // ten, 0x200, give 0xDE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
        out += static_cast<char16_t>(cp);
    }
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // U+20AC takes this branch and becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // The length is tested before the next unit is read, so a high surrogate at the very end
        // counts as a lone one.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // The low surrogate is already used; the loop's own step passes the high one.
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        appendUtf8(out, cp);
    }
    return out;
}

Text fromUtf8(std::string_view s) {
    Text out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b >> 5) == 0x6) {
            len = 2;
            cp = b & 0x1F;
        } else if ((b >> 4) == 0xE) {
            len = 3;
            cp = b & 0x0F;
        } else if ((b >> 3) == 0x1E) {
            len = 4;
            cp = b & 0x07;
        } else {
            // A continuation byte, or one from 0xF8 up, cannot start a sequence.
            len = 0;
        }
        // This also catches a sequence cut off by the end of the input, and so keeps s[i + k]
        // below within bounds.
        if (len == 0 || i + len > s.size()) {
            out += u'\uFFFD';
            ++i;
            continue;
        }
        bool ok = true;
        for (std::size_t k = 1; k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + k]);
            if ((c >> 6) != 0x2) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out += u'\uFFFD';
            // Only the first byte is skipped, so a good character after a broken lead byte is
            // kept: C3 41 gives U+FFFD and then "A".
            ++i;
            continue;
        }
        appendUtf16(out, cp);
        i += len;
    }
    return out;
}

// Widens each char by itself without a code page, so the input has to be ASCII.
Text ascii(std::string_view s) { return Text(s.begin(), s.end()); }

}  // namespace tavrix
