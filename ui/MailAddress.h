#pragma once
// A "mailto:" address a mail program reads as meant: the subject and body percent-encoded
// (spaces, "&", "?", "#" and every byte outside the unreserved set), line breaks as CRLF.
#include <string>
#include <string_view>

namespace MailAddress {
/// Every byte but letters, digits and "-._~" as %XX (UTF-8 stays UTF-8, byte by byte).
[[nodiscard]] std::string percentEncoded(std::string_view text);
/// `body`'s "\n" line breaks become CRLF before encoding, as mail wants them.
[[nodiscard]] std::string mailto(std::string_view to, std::string_view subject, std::string_view body);
}  // namespace MailAddress
