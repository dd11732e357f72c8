#pragma once
// The end of a game on screen: the banner sweeps up into view, rests and leaves above the
// screen; the full-screen advertisement and then the game-over dialog follow.
#include "engine/node.h"
#include "engine/sprite.h"

namespace GameOverBanner {
/// Adds the banner below the screen as a child of `host` under `tag`; null when its frame
/// is missing.
engine::Sprite* add(engine::Node& host, int tag);
/// Runs the banner's sweep; at its end the game-over dialog is added to `host`.
void sweep(engine::Node& host, engine::Sprite& banner);
}  // namespace GameOverBanner
