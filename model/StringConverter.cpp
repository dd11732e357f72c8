#include "model/StringConverter.h"

#include <charconv>
#include <ios>

// The stream's rules for an int, without a stream (the page's module carries no iostream):
// decimal stays set beside any added base, so the base is decimal; showpos signs a positive;
// the width is a minimum, filled after the digits for left, between sign and digits for
// internal, and before everything otherwise.
std::string StringConverter::toString(int value, unsigned short width, char fill, unsigned flags) {
    const auto set = static_cast<std::ios_base::fmtflags>(flags);
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;  // an int always fits
    std::string sign;
    const char* first = digits;
    if (*first == '-') {
        sign = "-";
        ++first;
    } else if ((set & std::ios_base::showpos) != 0) {
        sign = "+";
    }
    const std::string number(first, static_cast<std::size_t>(end - first));
    const std::size_t length = sign.size() + number.size();
    const std::size_t wide = width;
    const std::string padding(wide > length ? wide - length : 0, fill);
    const auto adjust = set & std::ios_base::adjustfield;
    if (adjust == std::ios_base::left) return sign + number + padding;
    if (adjust == std::ios_base::internal) return sign + padding + number;
    return padding + sign + number;
}
