#pragma once
// The start of a window, measured in a process of its own (a VM starts once per process):
// `lumo --bench-start` opens the window as usual, and one second after the first frame
// prints when that frame was drawn and how much memory it held, then exits.
#include <optional>

namespace lumo::desktop {

struct StartFigures {
    double firstFrameMs = 0;  ///< from the kernel's start of the process: the launch screen
    double gameFrameMs = 0;   ///< the game's own first frame (the menu)
    double residentMb = 0;    ///< one second after the first frame
    double peakMb = 0;
};

/// The line `lumo --bench-start` prints.
void printStartFigures(const StartFigures& figures);
/// Runs this executable with --bench-start (and --no-java unless `withJava`) on a fresh
/// settings file; without a display it uses SDL's dummy video driver. None when it fails.
std::optional<StartFigures> measureStart(bool withJava);

}  // namespace lumo::desktop
