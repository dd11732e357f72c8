#pragma once
// What `lumo` was asked to do, parsed from its arguments.
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace lumo::desktop {

enum class HostMode { Window, Screenshot, Bench, StartBench, Help };

struct HostOptions {
    HostMode mode = HostMode::Window;
    engine::Size2 frame{1080, 1920};          ///< frame size in pixels
    std::optional<float> zoom;                ///< none: fit the window to the screen
    std::optional<std::string> settingsPath;  ///< none: the user's data directory
    std::optional<std::string> assetsRoot;    ///< none: the source tree
    std::string screenshotFile;
    int frames = 1;  ///< frames stepped before the screenshot
    std::optional<std::string> scriptFile;
    bool noJava = false;
    bool noSave = false;  ///< play without a settings file: nothing is read or written
    bool verbose = false;
    std::optional<std::string> leaderboardServer;  ///< none: the leaderboards stay local
};

struct ParsedCommandLine {
    HostOptions options;
    std::string error;  ///< empty when the arguments were understood
};

/// `args` excludes the program name.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);
[[nodiscard]] std::string usageText();

}  // namespace lumo::desktop
