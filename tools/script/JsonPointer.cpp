/*
 * Walks a JSON document along a pointer, one token at a time, and returns the address of the value
 * inside that document. The result is valid only as long as the document lives unchanged. Each
 * failure gives null.
 */
#include "JsonPointer.h"

#include <charconv>
#include <string>

namespace lumo::script {
namespace {

std::string unescape(std::string_view token) {
    std::string out;
    out.reserve(token.size());
    for (std::size_t i = 0; i < token.size(); ++i) {
        // Both escapes are decoded in a single pass, so "~01" becomes "~1" and not "/". A tilde
        // before any other character is kept as it is.
        if (token[i] == '~' && i + 1 < token.size() && (token[i + 1] == '0' || token[i + 1] == '1')) {
            out.push_back(token[i + 1] == '0' ? '~' : '/');
            ++i;
        } else {
            out.push_back(token[i]);
        }
    }
    return out;
}

bool arrayIndex(std::string_view token, std::size_t& index) {
    // "0" is an index, but "01" and an empty token are not. Signs, trailing characters and
    // overflow are refused by the parse below.
    if (token.empty() || (token.size() > 1 && token.front() == '0')) return false;
    const char* end = token.data() + token.size();
    const auto [ptr, ec] = std::from_chars(token.data(), end, index);
    return ec == std::errc() && ptr == end;
}

}  // namespace

const nlohmann::json* resolvePointer(const nlohmann::json& document, std::string_view pointer) {
    if (pointer.empty()) return &document;
    if (pointer.front() != '/') return nullptr;
    const nlohmann::json* at = &document;
    std::size_t start = 1;
    while (true) {
        const std::size_t slash = pointer.find('/', start);
        const std::string_view raw =
            pointer.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // Unescaped only after the split, so that a "/" written as "~1" stays part of the key.
        const std::string token = unescape(raw);
        if (at->is_object()) {
            const auto it = at->find(token);
            if (it == at->end()) return nullptr;
            at = &*it;
        } else if (at->is_array()) {
            std::size_t index = 0;
            if (!arrayIndex(token, index) || index >= at->size()) return nullptr;
            at = &(*at)[index];
        } else {
            // A number, string, boolean or null has nothing below it, so a remaining token cannot
            // be resolved.
            return nullptr;
        }
        // For "/board/2" the first round finds the slash at 6 and goes on from 7; the second finds
        // none and returns the element.
        if (slash == std::string_view::npos) return at;
        start = slash + 1;
    }
}

}  // namespace lumo::script
