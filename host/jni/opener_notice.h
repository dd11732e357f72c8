#pragma once
// What the window says when no program could be started to open an address.
#include <string>

namespace lumo::notice {

enum class AddressKind { Page, Mail };

/// A mail address when it starts with "mailto:", else a page.
[[nodiscard]] AddressKind kindOf(const std::string& address);
[[nodiscard]] std::string missingOpener(AddressKind kind);
[[nodiscard]] inline std::string missingOpener(const std::string& address) {
    return missingOpener(kindOf(address));
}

}  // namespace lumo::notice
