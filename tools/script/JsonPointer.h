#pragma once
// Internal: RFC 6901 pointers, resolved without exceptions.
#include <nlohmann/json.hpp>
#include <string_view>

namespace lumo::script {

/// The value at `pointer` ("" is the whole document), or null when there is none. An array
/// index must be decimal digits without a leading zero.
const nlohmann::json* resolvePointer(const nlohmann::json& document, std::string_view pointer);

}  // namespace lumo::script
