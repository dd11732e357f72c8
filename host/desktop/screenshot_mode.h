#pragma once
#include "command_line.h"

namespace lumo::desktop {

/// --screenshot: launches offscreen, runs the scenario if any, steps the frames and saves
/// the last one as PNG. The process exit code.
int runScreenshot(const HostOptions& options);

}  // namespace lumo::desktop
