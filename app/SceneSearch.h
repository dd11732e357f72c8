#pragma once
// Walking the node tree the way it is drawn: what the runner and the hosts' front door
// (GameFace.h) look for on screen.
#include <functional>
#include <string>

#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/ui/widget.h"

namespace SceneSearch {

/// Calls `visit` for `root` and every node below it in drawing order, bottom first.
/// `shown` is false when the node or one of its ancestors is hidden. `visit` must not
/// change the tree.
void forEachInDrawingOrder(const engine::Node& root,
                           const std::function<void(const engine::Node& node, bool shown)>& visit);

/// The topmost shown widget named `name` below `root`, or null.
engine::ui::Widget* topmostShownWidget(const engine::Node& root, const std::string& name);

/// The centre of the node's content box in world coordinates.
engine::Vec2 worldCentre(const engine::Node& node);

}  // namespace SceneSearch
