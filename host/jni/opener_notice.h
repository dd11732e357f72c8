#pragma once
// What the window says when no program could be started to open an address.
#include <string>

namespace lumo::notice {

/// The line for `address` (a mail address when it starts with "mailto:").
[[nodiscard]] std::string missingOpener(const std::string& address);

}  // namespace lumo::notice
