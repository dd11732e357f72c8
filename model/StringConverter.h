#pragma once
#include <string>

class StringConverter {
public:
    /// `value` in decimal, as a text stream writes it with field width `width`, fill
    /// character `fill` and `flags` (std::ios_base::fmtflags bits) added to the stream's
    /// flags. The number labels use the defaults: plain decimal ("0", "1250", "-3").
    static std::string toString(int value, unsigned short width = 0, char fill = ' ', unsigned flags = 0);
};
