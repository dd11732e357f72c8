#pragma once
// How every screen of the game fits the device: launch, the main menu and both game
// scenes set the same design resolution, and the menu and the game scenes lay the same
// background and banner backdrop under everything else.
#include "engine/geometry.h"

namespace engine {
class Node;
}

namespace ScreenFit {

inline constexpr float kDesignWidth = 720.0f;
inline constexpr float kDesignHeight = 1280.0f;

/// Sets the design resolution of 720 by 1280 units: the width fills the screen when the
/// frame's height over its width is above 1.8 (the visible height grows), otherwise the
/// height does. True when the width is the fixed one.
bool fitDesignResolution();

/// The centre of the visible area, in design units.
[[nodiscard]] engine::Vec2 visibleCentre();

/// Adds the background picture "lumo_bg.jpg", centred and scaled to cover the visible area,
/// then the banner backdrop "adbg.png" at the lower-left corner, as tall as the banner
/// advertisement plus 10 units, both at order 0; with no banner (a height of 0) no backdrop.
/// False (and nothing added) when a banner needs the backdrop and its picture is missing.
bool addBackground(engine::Node& layer);

}  // namespace ScreenFit
