#pragma once
// Internal: how dumps write numbers and bytes, so that output is stable and readable.
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace lumo::script {

/// Floats to four decimals: 0.2f dumps as 0.2, not 0.20000000298023224.
inline double rounded(double value) {
    if (!std::isfinite(value)) return 0.0;
    return std::round(value * 10000.0) / 10000.0;
}

inline std::string toHex(const std::vector<unsigned char>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

/// One line of JSON; text that is not UTF-8 is replaced rather than thrown about.
inline std::string oneLine(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

/// Adds the game's part of a dump: scene, dialogs, score fields, board, tray and labels.
void describeGame(nlohmann::json& dump);

}  // namespace lumo::script
