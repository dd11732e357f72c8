#include "settings_location.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/log.h"

namespace lumo::desktop {
namespace {

constexpr const char* relativeFile = "lumo/settings.lumo";

bool usable(const char* dir) {
    return dir != nullptr && dir[0] == '/';
}

}  // namespace

std::optional<std::string> defaultSettingsPath(const char* xdgDataHome, const char* home) {
    // Relative values are invalid for XDG variables and are ignored.
    if (usable(xdgDataHome)) return (std::filesystem::path(xdgDataHome) / relativeFile).string();
    if (usable(home)) return (std::filesystem::path(home) / ".local/share" / relativeFile).string();
    return std::nullopt;
}

std::optional<std::string> defaultSettingsPath() {
    const char* home = std::getenv("HOME");
    if (!usable(home)) {
        if (const passwd* entry = getpwuid(getuid())) home = entry->pw_dir;
    }
    return defaultSettingsPath(std::getenv("XDG_DATA_HOME"), home);
}

bool ensureParentDirectory(const std::string& file) {
    const std::filesystem::path dir = std::filesystem::path(file).parent_path();
    if (dir.empty()) return true;
    std::error_code ec;
    std::vector<std::filesystem::path> made;  // the folders this call creates, outermost last
    for (std::filesystem::path p = dir; !p.empty() && !std::filesystem::exists(p, ec); p = p.parent_path()) {
        made.push_back(p);
        if (p == p.parent_path()) break;
    }
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        engine::logWarning("cannot create '" + dir.string() + "': " + ec.message());
        return false;
    }
    // A new folder is durable only once its parent's entry is: else a crash could lose the
    // folder with the first save in it.
    for (const std::filesystem::path& p : made) {
        const int fd = ::open(p.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        ::fsync(fd);
        ::close(fd);
    }
    return true;
}

}  // namespace lumo::desktop
