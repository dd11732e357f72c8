#pragma once
// Where the settings file lives: $XDG_DATA_HOME/lumo/settings.lumo, or
// ~/.local/share/lumo/settings.lumo when XDG_DATA_HOME is unset or not absolute.
#include <optional>
#include <string>

namespace lumo::desktop {

/// The default path for these environment values (null: unset); none without any home.
std::optional<std::string> defaultSettingsPath(const char* xdgDataHome, const char* home);
/// The same from the process environment (HOME falls back to the password database).
std::optional<std::string> defaultSettingsPath();
/// Creates the directory that will hold `file`; false (and a log line) when it cannot.
bool ensureParentDirectory(const std::string& file);

}  // namespace lumo::desktop
