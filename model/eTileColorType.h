#pragma once
// The colour of a tile: -1 none (an empty board cell), 0 to 11 the colour of shape group
// 0 to 11. Only nine coloured frames exist ("s0.png" to "s8.png"): the three late groups
// share the frames of groups 6, 7 and 8.
#include <cstdint>
#include <string>

using eTileColorType = std::int32_t;

inline constexpr eTileColorType kNoTileColour = -1;

/// The frame number a colour shows: 9 → 6, 10 → 7, 11 and above → 8, the rest unchanged.
[[nodiscard]] constexpr int tileFrameNumber(eTileColorType colour) {
    if (colour >= 11) return 8;
    if (colour == 10) return 7;
    if (colour == 9) return 6;
    return colour;
}

/// "s%d.png" for a frame number.
[[nodiscard]] inline std::string tileFrameName(int frameNumber) {
    // Appended in place: `"s" + std::string&&` trips GCC 12's -Wrestrict at -O3.
    std::string name = "s";
    name += std::to_string(frameNumber);
    name += ".png";
    return name;
}
