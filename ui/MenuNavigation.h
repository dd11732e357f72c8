#pragma once
// Going back to the start screen from a game scene or a dialog.

namespace MenuNavigation {

inline constexpr float kFadeSeconds = 0.36f;

/// Replaces the running scene with a new scene holding a new main menu, through a fade.
void fadeToMainMenu();

}  // namespace MenuNavigation
