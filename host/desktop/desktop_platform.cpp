/*
 * Hands addresses to xdg-open as child processes and formats log lines. Each start that succeeds
 * leaves a process id in children_, and reapFinished drops the ended ones before the next address
 * and at destruction, so opening never waits for xdg-open.
 */
#include "desktop_platform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "notice_overlay.h"
#include "opener_notice.h"

extern char** environ;

namespace lumo::desktop {
namespace {

const char* levelName(engine::LogLevel level) {
    switch (level) {
        case engine::LogLevel::Debug:
            return "debug";
        case engine::LogLevel::Info:
            return "info";
        case engine::LogLevel::Warning:
            return "warning";
        case engine::LogLevel::Error:
            return "error";
    }
    return "log";
}

}  // namespace

DesktopPlatform::~DesktopPlatform() {
    reapFinished();
}

bool DesktopPlatform::openAddress(const std::string& address) {
    reapFinished();
    // A leading '-' would be read as an option by xdg-open.
    if (address.empty() || address.front() == '-') {
        writeLog(engine::LogLevel::Warning, "refusing to open the address '" + address + "'");
        return false;
    }
    std::string program = "xdg-open";
    std::vector<char*> argv = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself and need not set errno, so strerror gets the
    // result.
    if (error != 0) {
        writeLog(engine::LogLevel::Warning, std::string("cannot start xdg-open: ") + std::strerror(error));
        notice::show(notice::missingOpener(address));
        return false;
    }
    children_.push_back(pid);
    return true;
}

// Finished children are collected without waiting so none is left as a zombie for long.
void DesktopPlatform::reapFinished() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        // WNOHANG gives 0 while the child still runs, which keeps it in the list; its id once it
        // has ended, or -1 when it cannot be waited for, drops it.
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

void DesktopPlatform::writeLog(engine::LogLevel level, std::string_view message) {
    if (level == engine::LogLevel::Debug && !verbose_) return;
    // A string_view need not end in a null character, so its length is passed along.
    std::fprintf(stderr, "lumo: %s: %.*s\n", levelName(level), static_cast<int>(message.size()),
                 message.data());
}

}  // namespace lumo::desktop
