// lumo: the game on a desktop, in a window or offscreen.
#include <cstdio>
#include <string>
#include <vector>

#include "bench_mode.h"
#include "command_line.h"
#include "screenshot_mode.h"
#include "window_mode.h"

// The chosen mode's return value becomes the process's exit status.
int main(int argc, char** argv) {
    using namespace lumo::desktop;
    const ParsedCommandLine parsed = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    // A bad command line prints the usage to stderr and exits with 2, while help that was asked
    // for goes to stdout and exits with 0.
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "lumo: %s\n%s", parsed.error.c_str(), usageText().c_str());
        return 2;
    }
    switch (parsed.options.mode) {
        case HostMode::Help:
            std::fputs(usageText().c_str(), stdout);
            return 0;
        case HostMode::Screenshot:
            return runScreenshot(parsed.options);
        case HostMode::Bench:
            return runBench(parsed.options);
        case HostMode::Window:
        case HostMode::StartBench:
            break;
    }
    // Window and StartBench both arrive here, and the options passed on still carry which one it
    // was.
    return runWindow(parsed.options);
}
