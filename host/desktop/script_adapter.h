#pragma once
// Scenario files in the offscreen mode, run by the scenario runner's library.
#include <functional>
#include <string>

namespace lumo::desktop {

/// Runs the scenario `file` on the game that is already launched, keeping this host's
/// backends, and calls `afterFrame` after every frame the scenario steps. False (logged)
/// when the scenario cannot be run or fails.
bool runScenario(const std::string& file, const std::function<void()>& afterFrame);

}  // namespace lumo::desktop
