#pragma once
#include "command_line.h"

namespace lumo::desktop {

/// --bench: prints the median time to draw a busy frame with the software renderer at
/// 720x1280, the time from process start to the first frame, and the peak resident memory.
int runBench(const HostOptions& options);

}  // namespace lumo::desktop
