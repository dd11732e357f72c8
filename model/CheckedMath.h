#pragma once
// Saturating arithmetic for values that come back from the settings store: a record
// written by someone else may hold any 32-bit value, and adding to it must not overflow.
#include <cstdint>
#include <limits>

namespace checked {

[[nodiscard]] constexpr std::int32_t clampToInt32(std::int64_t value) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value < lo ? lo : (value > hi ? hi : value));
}

/// a + b, held at INT32_MIN / INT32_MAX instead of wrapping.
[[nodiscard]] constexpr std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
    return clampToInt32(static_cast<std::int64_t>(a) + b);
}

/// a - b, held at INT32_MIN / INT32_MAX instead of wrapping.
[[nodiscard]] constexpr std::int32_t saturatingSub(std::int32_t a, std::int32_t b) {
    return clampToInt32(static_cast<std::int64_t>(a) - b);
}

}  // namespace checked
