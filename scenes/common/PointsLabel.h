#pragma once
// The floating points of a move: "+" and the digits rise from where the move scored,
// fall back fading and go.
#include "engine/geometry.h"
#include "engine/node.h"

namespace PointsLabel {
/// Shows `value` floating up from `point` as children of `host`; `topBarBottom` is the
/// lowest edge of the top bar's widgets, which the risen label stays below.
void show(engine::Node& host, engine::Vec2 point, int value, float topBarBottom);

/// Where the label starts so that all of it, risen, stays on screen and below the top bar:
/// `point` moved inward as little as needed.
[[nodiscard]] engine::Vec2 keepInView(engine::Vec2 point, const engine::Node* digits,
                                      const engine::Node* plus, float topBarBottom);
}  // namespace PointsLabel
