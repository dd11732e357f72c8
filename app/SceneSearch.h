#pragma once
// Walking the node tree the way it is drawn: what the runner and the hosts' front door
// (GameFace.h) look for on screen, the game's layer and the dialogs over it among them.
#include <functional>
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/node.h"
#include "engine/sprite.h"
#include "engine/ui/widget.h"

namespace SceneSearch {

/// The menu or the game scene that `scene` is made of, or null.
[[nodiscard]] engine::Node* gameLayer(const engine::Scene& scene);
/// The dialogs open over the game layer, bottom first: dialogs are added to the game layer
/// or to another dialog, so only those are searched.
[[nodiscard]] std::vector<const engine::Node*> openDialogs(const engine::Scene& scene);
/// The class of a menu, a game scene or a dialog ("LumoPauseSence", ...), null for any other node.
[[nodiscard]] const char* gameClassName(const engine::Node& node);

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
