/*
 * Builds "mailto:" links, with mailto normalising the body's line breaks and percentEncoded
 * escaping the result.
 */
#include "ui/MailAddress.h"

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string MailAddress::percentEncoded(std::string_view text) {
    constexpr const char* kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // Unsigned, so bytes above 127 give valid table indexes: 0xC3 splits into 12 and 3,
        // written "%C3".
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::string MailAddress::mailto(std::string_view to, std::string_view subject, std::string_view body) {
    std::string lines;
    for (const char ch : body) {
        if (ch == '\n') {
            lines += "\r\n";
        } else if (ch != '\r') {
            // Dropping "\r" keeps an existing CRLF from doubling: "a\r\nb" ends as "a%0D%0Ab".
            lines += ch;
        }
    }
    // `to` goes in unencoded, so it must already suit a link.
    return "mailto:" + std::string(to) + "?subject=" + percentEncoded(subject) + "&body=" + percentEncoded(lines);
}
