/*
 * Converts between UTF-8 and UTF-16 one code point at a time, putting U+FFFD where the input is
 * malformed instead of failing. Towards UTF-16, decodeOne checks a sequence and the caller splits
 * large values into surrogates; the other way, surrogate pairs are joined first and appendUtf8
 * writes the bytes.
 */
#include "utf16.h"

namespace lumo::jni {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

/// Decodes the sequence at `at` and moves past it; a malformed one yields U+FFFD and
/// skips only its lead byte, so the bytes after it are read again as their own.
char32_t decodeOne(std::string_view s, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    ++at;
    if (lead < 0x80) return lead;
    // Sequence length, the lead byte's payload, and the least value that needs this length.
    int length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        // A continuation byte with no lead before it, or a byte from 0xF8 up, starts no sequence.
        return kReplacement;
    }
    // `at` is already past the lead byte: E2 82 at the end of the input leaves 1 byte where 2 are
    // needed.
    if (s.size() - at < static_cast<std::size_t>(length - 1)) return kReplacement;
    for (int i = 0; i < length - 1; ++i) {
        const auto byte = static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
        if (!isContinuation(byte)) return kReplacement;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        value = (value << 6) | (byte & 0x3F);
    }
    // C0 80 decodes to 0, below the 0x80 a two-byte form must reach, so it is refused as overlong.
    // `at` has not moved on yet, so the 80 is then read alone and gives a second U+FFFD.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return kReplacement;
    at += static_cast<std::size_t>(length - 1);
    return value;
}

// Expects a code point up to 0x10FFFF that is no surrogate; it checks neither, as utf16ToUtf8
// passes only such values.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    // Enough for any input: one to three bytes give one unit, and four give two.
    out.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        const char32_t c = decodeOne(utf8, at);
        if (c < 0x10000) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            // U+1F600 has offset 0xF600: the upper ten bits, 0x3D, give D83D and the lower ten,
            // 0x200, give DE00.
            const char32_t offset = c - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
        }
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view utf16) {
    std::string out;
    // Only a starting size, since a single unit can take three bytes.
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        if (isHighSurrogate(unit) && i + 1 < utf16.size() && isLowSurrogate(utf16[i + 1])) {
            const char32_t high = unit - 0xD800u;
            const char32_t low = utf16[i + 1] - 0xDC00u;
            appendUtf8(out, 0x10000 + ((high << 10) | low));
            // The low half has been used up with the high one; read again, it would add a U+FFFD.
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendUtf8(out, kReplacement);
        } else {
            appendUtf8(out, unit);
        }
    }
    return out;
}

}  // namespace lumo::jni
