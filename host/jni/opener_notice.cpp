/*
 * Sorts an address by a case-sensitive prefix test and picks the sentence that tells the player no
 * opener was found.
 */
#include "opener_notice.h"

namespace lumo::notice {

AddressKind kindOf(const std::string& address) {
    return address.starts_with("mailto:") ? AddressKind::Mail : AddressKind::Page;
}

std::string missingOpener(AddressKind kind) {
    return kind == AddressKind::Mail ? "No xdg-open here to write the mail"
                                     : "No xdg-open here to open the page";
}

}  // namespace lumo::notice
