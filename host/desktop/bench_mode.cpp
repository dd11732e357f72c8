#include "bench_mode.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/stage.h"
#include "offscreen_session.h"

namespace lumo::desktop {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int benchFrames = 200;

// Taken while the program loads: the fallback when the kernel's start time is unknown.
const Clock::time_point loadedAt = Clock::now();

/// Seconds since the process started, from the kernel's start time (10 ms resolution).
double secondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string line;
    std::getline(stat, line);
    // Field 2 is "(name)" and may hold spaces; count the fields after its closing bracket.
    const auto close = line.rfind(')');
    timespec now{};
    if (close != std::string::npos && clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
        std::istringstream rest(line.substr(close + 2));
        std::string field;
        for (int i = 3; i < 22 && rest >> field; ++i) {
        }
        long long startTicks = 0;
        if (rest >> startTicks) {
            const double started =
                static_cast<double>(startTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));
            const double elapsed = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
            if (elapsed >= started) return elapsed - started;
        }
    }
    return std::chrono::duration<double>(Clock::now() - loadedAt).count();
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) * 0.5;
}

double milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

/// Brings the game to the frame that is timed. For now that is the first scene after
/// launch, after its entrance animations have settled.
void prepareBusyFrame(OffscreenSession& session) {
    session.step(60);
}

}  // namespace

int runBench(const HostOptions& options) {
    HostOptions benchOptions = options;
    benchOptions.frame = {720, 1280};

    OffscreenSession session;
    if (!session.start(benchOptions)) return 1;
    session.step(1);
    session.draw();
    const double startUp = secondsSinceProcessStart();

    prepareBusyFrame(session);
    session.draw();  // loads every texture the timed frames use

    std::vector<double> fill;
    std::vector<double> total;
    engine::DrawList list;
    for (int i = 0; i < benchFrames; ++i) {
        const auto start = Clock::now();
        list.clear();
        engine::Stage::shared().render(list);
        const auto filled = Clock::now();
        session.replay(list);
        const auto done = Clock::now();
        fill.push_back(milliseconds(filled - start));
        total.push_back(milliseconds(done - start));
    }

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("lumo bench: software renderer, 720x1280\n");
    std::printf(
        "draw busy frame: median %.3f ms over %d frames (%zu draw commands; filling the list %.3f ms)\n",
        median(total), benchFrames, list.commands.size(), median(fill));
    std::printf("process start to first frame: %.1f ms\n", startUp * 1000.0);
    std::printf("peak resident memory: %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}

}  // namespace lumo::desktop
