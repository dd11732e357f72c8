#pragma once
// Platform services on a desktop: addresses go to xdg-open (started directly, never
// through a shell; when it cannot be started the window says so), log lines to stderr.
#include <sys/types.h>

#include <vector>

#include "engine/platform.h"

namespace lumo::desktop {

class DesktopPlatform final : public engine::PlatformBackend {
public:
    explicit DesktopPlatform(bool verbose) : verbose_(verbose) {}
    ~DesktopPlatform() override;

    /// True when xdg-open could be started; what it then does is its own business.
    bool openAddress(const std::string& address) override;
    /// Info and above; Debug too when verbose.
    void writeLog(engine::LogLevel level, std::string_view message) override;

private:
    void reapFinished();
    bool verbose_;
    std::vector<pid_t> children_;
};

}  // namespace lumo::desktop
