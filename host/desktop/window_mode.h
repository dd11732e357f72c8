#pragma once
#include "command_line.h"

namespace lumo::desktop {

/// Runs the game in a window until it ends or the window is closed; the process exit code.
int runWindow(const HostOptions& options);

}  // namespace lumo::desktop
