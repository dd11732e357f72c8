/*
 * Measures how soon a window shows its frames and what its quiet screens cost, from both ends of a
 * process boundary. In the measured process, afterFrame() steps through timed phases, takes
 * readings around each measured one and at the end prints one line of figures. In the measuring
 * process, measureStart() and measureFloor() spawn a program through run(), read its line back and
 * subtract the moment of spawning. Both sides use CLOCK_MONOTONIC, which processes on one machine
 * share, so their times can be subtracted.
 */
#include "start_bench.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameFace.h"
#include "engine/log.h"
#include "process_figures.h"

extern char** environ;

namespace lumo::desktop {
namespace {

// Has to follow the wording and order of startFiguresLine(): sscanf stops at the first difference,
// and readStartFigures() then counts fewer than 14 values and returns none. A space here matches
// any run of white space.
constexpr const char* kFormat =
    "lumo start: first frame at %lf, the game's at %lf; still menu %lf MB, %lf %% of a core (%lf %% in the "
    "loop), %lf wakeups a second; still board %lf MB, %lf %% of a core (%lf %% in the loop), %lf wakeups a "
    "second; counting %lf MB, %lf %% of a core (%lf %% in the loop), %lf wakeups a second";
constexpr const char* kFloorFormat =
    "floor: first frame at %lf; still %lf MB, %lf %% of a core, %lf wakeups a second";

double clockSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// The window's thread's voluntary context switches: each one a wait it woke from.
long wakeupsSoFar() {
    std::ifstream status("/proc/thread-self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The prefix is 24 characters long, and stol skips the white space after it. Matching at
        // position 0 keeps out the nonvoluntary_ctxt_switches line, which contains the same text.
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(24));
    }
    return 0;
}

// Adds a dummy driver only where the environment names none: sound goes to it even with a display,
// video only when neither display variable is set.
std::vector<std::string> childEnvironment() {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    const bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && !display) env.emplace_back("SDL_VIDEODRIVER=dummy");
    if (std::getenv("SDL_AUDIODRIVER") == nullptr) env.emplace_back("SDL_AUDIODRIVER=dummy");
    return env;
}

// The result points into `texts`, so those strings must stay alive and unchanged until the spawn;
// the closing null marks the end of argv and envp.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (std::string& t : texts) out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

struct Output {
    double spawnedAt = 0;  // CLOCK_MONOTONIC
    std::string text;
};

/// Runs `program` with `args` (args[0] is its name) and collects what it prints.
std::optional<Output> run(const std::string& program, std::vector<std::string> args) {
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
    Output result;
    result.spawnedAt = clockSeconds(CLOCK_MONOTONIC);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end has to be closed before reading: read() reports the end only once no
    // writer is left, so the loop would otherwise wait for ever.
    close(out[1]);
    if (error == 0) {
        char buffer[512];
        ssize_t n = 0;
        // Reading to the end comes before waitpid(): a child printing more than the pipe holds
        // would block while its parent waited for it to exit.
        while ((n = read(out[0], buffer, sizeof buffer)) > 0)
            result.text.append(buffer, static_cast<std::size_t>(n));
        int status = 0;
        waitpid(pid, &status, 0);
    }
    close(out[0]);
    if (error != 0) return std::nullopt;
    return result;
}

}  // namespace

double monotonicSeconds() {
    return clockSeconds(CLOCK_MONOTONIC);
}

// Has to run on the window's thread, as does stopMeasuring(): the thread clock and the wakeup
// count belong to whichever thread asks.
void StartBenchRun::startMeasuring(double now) {
    cpuFrom_ = clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
    loopCpuFrom_ = clockSeconds(CLOCK_THREAD_CPUTIME_ID);
    wallFrom_ = now;
    wakeupsFrom_ = wakeupsSoFar();
}

StillFigures StartBenchRun::stopMeasuring(double now) const {
    const double wall = now - wallFrom_;
    StillFigures f;
    f.residentMb = residentMegabytes();
    // Percentages are of one core: 0.02 s of CPU time over 1 s of wall time is 2 %, and several
    // busy threads can pass 100 %. If no time has gone by, the rates stay 0.
    if (wall > 0) {
        f.cpuPercent = (clockSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuFrom_) / wall * 100.0;
        f.loopCpuPercent = (clockSeconds(CLOCK_THREAD_CPUTIME_ID) - loopCpuFrom_) / wall * 100.0;
        f.wakeupsPerSecond = static_cast<double>(wakeupsSoFar() - wakeupsFrom_) / wall;
    }
    return f;
}

// Moves on by at most one phase per call. Each deadline is set from the `now` of the frame that
// got there, so a late frame lengthens its own phase and does not shorten the next: if the menu
// should settle until 10.5 but the frame comes at 10.8, measuring lasts until at least 11.8.
bool StartBenchRun::afterFrame(double now, bool gameFrameDrawn) {
    if (phase_ == Phase::WaitingForGame) {
        if (!gameFrameDrawn) return false;
        figures_.gameFrameAt = now;
        // Used when firstFrame() was not called: the game's frame then counts as the first.
        if (figures_.firstFrameAt <= 0) figures_.firstFrameAt = now;
        phase_ = Phase::MenuSettling;
        phaseEndsAt_ = now + kMenuSettle;
        return false;
    }
    if (now < phaseEndsAt_) return false;
    switch (phase_) {
        case Phase::WaitingForGame:
            break;
        case Phase::MenuSettling:
            startMeasuring(now);
            phase_ = Phase::MenuMeasured;
            phaseEndsAt_ = now + kMenuMeasured;
            return false;
        case Phase::MenuMeasured:
            // The reading comes before the press, so the work of changing screens stays out of the
            // menu's figures.
            figures_.menu = stopMeasuring(now);
            if (!GameFace::pressShownButton("btnplay"))
                engine::logWarning("bench: no shown widget named 'btnplay'");
            phase_ = Phase::BoardSettling;
            phaseEndsAt_ = now + kBoardSettle;
            return false;
        case Phase::BoardSettling:
            startMeasuring(now);
            phase_ = Phase::BoardMeasured;
            phaseEndsAt_ = now + kBoardMeasured;
            return false;
        case Phase::BoardMeasured:
            figures_.board = stopMeasuring(now);
            // The score goes up as after a clear; the explosions and the floating points are left
            // out, so that only the label changes.
            GameFace::addPoints(kCountedPoints);
            phase_ = Phase::CountSettling;
            phaseEndsAt_ = now + kCountSettle;
            return false;
        case Phase::CountSettling:
            startMeasuring(now);
            phase_ = Phase::CountMeasured;
            phaseEndsAt_ = now + kCountMeasured;
            return false;
        case Phase::CountMeasured:
            figures_.countUp = stopMeasuring(now);
            std::fputs(startFiguresLine(figures_).c_str(), stdout);
            std::fflush(stdout);
            return true;
    }
    return true;
}

double StartBenchRun::untilNext(double now) const {
    // There is no deadline yet, so the caller is told not to wait. Later, a deadline already
    // passed also gives 0, not a negative wait.
    if (phase_ == Phase::WaitingForGame) return 0.0;
    return std::max(0.0, phaseEndsAt_ - now);
}

std::string startFiguresLine(const StartFigures& f) {
    char line[768];
    std::snprintf(
        line, sizeof line,
        "lumo start: first frame at %.6f, the game's at %.6f; still menu %.1f MB, %.3f %% of a core "
        "(%.3f %% in the loop), %.1f wakeups a second; still board %.1f MB, %.3f %% of a core (%.3f %% in "
        "the loop), %.1f wakeups a second; counting %.1f MB, %.3f %% of a core (%.3f %% in the loop), "
        "%.1f wakeups a second\n",
        f.firstFrameAt, f.gameFrameAt, f.menu.residentMb, f.menu.cpuPercent, f.menu.loopCpuPercent,
        f.menu.wakeupsPerSecond, f.board.residentMb, f.board.cpuPercent, f.board.loopCpuPercent,
        f.board.wakeupsPerSecond, f.countUp.residentMb, f.countUp.cpuPercent, f.countUp.loopCpuPercent,
        f.countUp.wakeupsPerSecond);
    return line;
}

std::optional<StartFigures> readStartFigures(const std::string& text) {
    const std::size_t at = text.find("lumo start:");
    StartFigures f;
    if (at == std::string::npos ||
        std::sscanf(text.c_str() + at, kFormat, &f.firstFrameAt, &f.gameFrameAt, &f.menu.residentMb,
                    &f.menu.cpuPercent, &f.menu.loopCpuPercent, &f.menu.wakeupsPerSecond, &f.board.residentMb,
                    &f.board.cpuPercent, &f.board.loopCpuPercent, &f.board.wakeupsPerSecond,
                    &f.countUp.residentMb, &f.countUp.cpuPercent, &f.countUp.loopCpuPercent,
                    &f.countUp.wakeupsPerSecond) != 14)
        return std::nullopt;
    return f;
}

std::optional<MeasuredStart> measureStart(bool withJava, float zoom) {
    std::string dir = (std::filesystem::temp_directory_path() / "lumo-start-XXXXXX").string();
    // mkdtemp() replaces the six X in place, so from here on `dir` names a newly made folder,
    // which holds no earlier settings.
    if (mkdtemp(dir.data()) == nullptr) return std::nullopt;
    std::vector<std::string> args = {"lumo",   "--bench-start",     "--settings", dir + "/settings.lumo",
                                     "--zoom", std::to_string(zoom)};
    if (!withJava) args.emplace_back("--no-java");
    const std::optional<Output> out = run("/proc/self/exe", args);
    std::error_code ignored;
    // Removed before the outcome is looked at, so a failed run leaves no folder behind either.
    std::filesystem::remove_all(dir, ignored);
    if (!out) return std::nullopt;
    const std::optional<StartFigures> f = readStartFigures(out->text);
    if (!f) return std::nullopt;
    // Seconds become milliseconds: spawned at 100.000 with a frame at 100.120 gives 120 ms.
    return MeasuredStart{(f->firstFrameAt - out->spawnedAt) * 1000.0,
                         (f->gameFrameAt - out->spawnedAt) * 1000.0, f->menu, f->board, f->countUp};
}

std::optional<MeasuredStart> measureFloor(const std::string& program, const std::string& picture, int width,
                                          int height) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(program, ec)) return std::nullopt;
    const double seconds = StartBenchRun::kMenuSettle + StartBenchRun::kMenuMeasured;
    const std::optional<Output> out = run(program, {"lumo-floor", picture, std::to_string(width),
                                                    std::to_string(height), std::to_string(seconds)});
    if (!out) return std::nullopt;
    const std::size_t at = out->text.find("floor:");
    double firstFrameAt = 0;
    StillFigures still;
    if (at == std::string::npos ||
        std::sscanf(out->text.c_str() + at, kFloorFormat, &firstFrameAt, &still.residentMb, &still.cpuPercent,
                    &still.wakeupsPerSecond) != 4)
        return std::nullopt;
    still.loopCpuPercent = still.cpuPercent;  // one thread
    const double ms = (firstFrameAt - out->spawnedAt) * 1000.0;
    // The floor has one frame and one still screen, so the same figures fill every place.
    return MeasuredStart{ms, ms, still, still, still};
}

}  // namespace lumo::desktop
