#include "start_bench.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace lumo::desktop {
namespace {

constexpr const char* kFormat =
    "lumo start: %lf ms to the first frame, %lf ms to the game's, %lf MB resident, %lf MB at the peak";

std::vector<std::string> childEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    const bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && !display) env.emplace_back("SDL_VIDEODRIVER=dummy");
    if (std::getenv("SDL_AUDIODRIVER") == nullptr) env.emplace_back("SDL_AUDIODRIVER=dummy");
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& t : texts) out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

void printStartFigures(const StartFigures& f) {
    std::printf(
        "lumo start: %.1f ms to the first frame, %.1f ms to the game's, %.1f MB resident, %.1f MB at the "
        "peak\n",
        f.firstFrameMs, f.gameFrameMs, f.residentMb, f.peakMb);
    std::fflush(stdout);
}

std::optional<StartFigures> measureStart(bool withJava) {
    std::string dir = (std::filesystem::temp_directory_path() / "lumo-start-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) return std::nullopt;
    std::vector<std::string> args = {"lumo", "--bench-start", "--settings", dir + "/settings.lumo"};
    if (!withJava) args.emplace_back("--no-java");
    std::vector<std::string> env = childEnvironment();
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);

    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    if (error == 0) {
        char buffer[512];
        ssize_t n = 0;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(out[0]);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);

    StartFigures f;
    const std::size_t at = text.find("lumo start:");
    if (at == std::string::npos || std::sscanf(text.c_str() + at, kFormat, &f.firstFrameMs, &f.gameFrameMs,
                                               &f.residentMb, &f.peakMb) != 4)
        return std::nullopt;
    return f;
}

}  // namespace lumo::desktop
