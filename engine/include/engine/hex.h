#pragma once
// Bytes written as hexadecimal text: the settings file, layout colours and the runner's
// scenarios all read them this way.
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

/// The value of one hexadecimal digit, either case; -1 for any other character.
constexpr int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

/// Two digits per byte; none when the length is odd or a character is not a digit.
inline std::optional<std::vector<unsigned char>> parseHexBytes(std::string_view text) {
    if (text.size() % 2 != 0) return std::nullopt;
    std::vector<unsigned char> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int hi = hexDigitValue(text[2 * i]);
        const int lo = hexDigitValue(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        bytes[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return bytes;
}

}  // namespace engine
