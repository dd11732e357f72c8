#pragma once
// The window's first frame, drawn before the game starts (and before the Java side is
// up): the game's background picture over the whole frame, as a phone shows its launch
// screen. The menu's first frame then lays the same picture first.
#include <string>

#include "engine/draw_list.h"
#include "engine/geometry.h"

namespace lumo::desktop {

/// `picture` (`pictureSize` pixels) centred and scaled to cover a frame of `frame` pixels,
/// for a view without a design resolution yet (units are the frame's pixels, y up). Empty
/// for an empty picture.
[[nodiscard]] engine::DrawList launchScreen(const std::string& picture, engine::Size2 pictureSize,
                                            engine::Size2 frame);

/// The launch screen of the game's own picture under the assets root; empty when the picture
/// cannot be read.
[[nodiscard]] engine::DrawList gameLaunchScreen(engine::Size2 frame);

}  // namespace lumo::desktop
