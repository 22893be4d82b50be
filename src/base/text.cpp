/*
 * Converts between bytes, UTF-16 text and UTF-8. Byte conversions go through one shared pointer to
 * the chosen code page and its table of 256 characters, which useCodePage swaps atomically; tables
 * are built once for each page and stay in place, so readers need no lock. The UTF-8 functions do
 * not depend on the code page and put U+FFFD where the input cannot be decoded.
 */
#include "base/text.h"

#include <array>
#include <atomic>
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

// A chosen code page with the characters of its bytes.
struct ChosenPage {
    // Not owned: the page must outlive its use here, because charToByte still calls it after the
    // table is made.
    const CodePage* page;
    ByteCharacters characters;
};

constexpr ChosenPage kWindows1252Page{&kWindows1252, kWindows1252Characters};
std::atomic<const ChosenPage*> chosenPage{&kWindows1252Page};

// Every page chosen so far, kept for the process's life, so that a conversion
// that runs while another page is chosen still reads a whole table.
const ChosenPage* remember(const CodePage& page) {
    // Guards the list against two threads that choose pages at once; conversions never take this
    // lock.
    static std::mutex guard;
    static std::forward_list<ChosenPage> chosen;
    const std::lock_guard<std::mutex> lock(guard);
    // Pages are told apart by address, so choosing the same object again reuses its table and does
    // not read its characters anew.
    for (const ChosenPage& known : chosen)
        if (known.page == &page) return &known;
    // List nodes do not move when others are added, so a pointer handed out earlier stays valid.
    ChosenPage& made = chosen.emplace_front(ChosenPage{&page, {}});
    for (std::size_t byte = 0; byte < made.characters.size(); ++byte)
        made.characters[byte] = page.byteToChar(static_cast<std::uint8_t>(byte));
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

void assignText(Text& text, std::span<const std::uint8_t> bytes) {
    // The table is fetched once, so a page chosen during the loop cannot mix two code pages in one
    // text.
    const ByteCharacters& characters = current().characters;
    text.resize(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) text[i] = characters[bytes[i]];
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
