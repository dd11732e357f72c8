#include "process_figures.h"

#include <time.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>

namespace lumo::desktop {
namespace {

using Clock = std::chrono::steady_clock;
// Taken while the program loads: the fallback when the kernel's start time is unknown.
const Clock::time_point loadedAt = Clock::now();

/// A "Vm…:  1234 kB" line of /proc/self/status, in megabytes.
double statusMegabytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) != 0) continue;
        std::istringstream value(line.substr(field.size() + 1));
        double kib = 0;
        value >> kib;
        return kib * 1024.0 / 1e6;
    }
    return 0;
}

}  // namespace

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

double residentMegabytes() {
    return statusMegabytes("VmRSS");
}

double peakResidentMegabytes() {
    return statusMegabytes("VmHWM");
}

}  // namespace lumo::desktop
