#pragma once
// The settings file's text: writing it, and reading it back with what a damaged file still
// holds. Format and version rule: docs/formats.md ("Settings file").
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using SettingsInts = std::map<std::string, int>;
using SettingsBlobs = std::map<std::string, std::vector<unsigned char>>;

enum class SettingsTextState {
    Intact,   ///< exactly as written
    Flawed,   ///< whole, with harmless flaws (CRLF, no final newline, trailing blank lines)
    Damaged,  ///< truncated or corrupt: the records hold what is whole by itself
    Newer,    ///< a later format: the records hold what this build understands
};

struct SettingsText {
    SettingsTextState state = SettingsTextState::Intact;
    std::string reason;  ///< for the log: "truncated (...)", "corrupt (...)", ...
    SettingsInts ints;
    SettingsBlobs blobs;
};

[[nodiscard]] SettingsText readSettingsText(std::string_view text);
[[nodiscard]] std::string writeSettingsText(const SettingsInts& ints, const SettingsBlobs& blobs);

}  // namespace engine
