#include "opener_notice.h"

namespace lumo::notice {

std::string missingOpener(const std::string& address) {
    if (address.starts_with("mailto:")) return "No xdg-open here to write the mail";
    return "No xdg-open here to open the page";
}

}  // namespace lumo::notice
