/*
 * Searches a scene's node tree by class and by name, and keeps no node between calls. The game
 * layer is sought among the scene's direct children, dialogs below that layer and below one
 * another, and widgets by a full walk in drawing order. Because later visits are drawn over
 * earlier ones, the last match is the topmost.
 */
#include "app/SceneSearch.h"

#include "scenes/bomb/LumoBombSence.h"
#include "scenes/classic/LumoClassicSence.h"
#include "scenes/common/LumoBoardScene.h"
#include "ui/CommonRateMe.h"
#include "ui/CommonSure.h"
#include "ui/LumoEndSence.h"
#include "ui/LumoMainMenuSence.h"
#include "ui/LumoPauseSence.h"
#include "ui/ModalDialog.h"
#include "ui/ShipinLayer.h"

namespace SceneSearch {
namespace {

bool isGameLayer(const engine::Node& node) {
    // The base class covers the board scenes together; gameClassName() and GameFace::screenShown()
    // list them one by one.
    return dynamic_cast<const LumoMainMenuSence*>(&node) != nullptr ||
           dynamic_cast<const LumoBoardScene*>(&node) != nullptr;
}

void collectDialogs(const engine::Node& node, std::vector<const engine::Node*>& dialogs) {
    for (const engine::Node* child : node.children()) {
        if (dynamic_cast<const ModalDialog*>(child) != nullptr) {
            // A dialog goes in before those it holds: if A holds B and C is A's later sibling, the
            // list is A, B, C. The last entry is thus the topmost, as GameFace relies on.
            dialogs.push_back(child);
            collectDialogs(*child, dialogs);
        } else if (isGameLayer(*child)) {
            collectDialogs(*child, dialogs);
        }
    }
}

void walk(const engine::Node& node, bool parentShown,
          const std::function<void(const engine::Node&, bool)>& visit) {
    const bool shown = parentShown && node.visible();
    const auto& children = node.children();
    std::size_t i = 0;
    // Children with a negative order are drawn behind their parent. Orders -1, 0, 2 give: child
    // -1, the node, child 0, child 2. The loops share i, so this needs children() sorted by order.
    for (; i < children.size() && children[i]->order() < 0; ++i) walk(*children[i], shown, visit);
    visit(node, shown);
    for (; i < children.size(); ++i) walk(*children[i], shown, visit);
}

}  // namespace

void forEachInDrawingOrder(const engine::Node& root,
                           const std::function<void(const engine::Node& node, bool shown)>& visit) {
    bool ancestorsShown = true;
    // The walk sees nothing above root, so a hidden ancestor has to be found here; root's own
    // visibility is left to walk().
    for (const engine::Node* p = root.parent(); p != nullptr; p = p->parent())
        ancestorsShown = ancestorsShown && p->visible();
    walk(root, ancestorsShown, visit);
}

engine::Node* gameLayer(const engine::Scene& scene) {
    for (engine::Node* child : scene.children()) {
        if (isGameLayer(*child)) return child;
    }
    return nullptr;
}

std::vector<const engine::Node*> openDialogs(const engine::Scene& scene) {
    std::vector<const engine::Node*> dialogs;
    collectDialogs(scene, dialogs);
    return dialogs;
}

const char* gameClassName(const engine::Node& node) {
    // Most derived first where classes share a base.
    if (dynamic_cast<const CommonRateMe*>(&node) != nullptr) return "CommonRateMe";
    if (dynamic_cast<const CommonSure*>(&node) != nullptr) return "CommonSure";
    if (dynamic_cast<const LumoEndSence*>(&node) != nullptr) return "LumoEndSence";
    if (dynamic_cast<const LumoPauseSence*>(&node) != nullptr) return "LumoPauseSence";
    if (dynamic_cast<const ShipinLayer*>(&node) != nullptr) return "ShipinLayer";
    if (dynamic_cast<const LumoMainMenuSence*>(&node) != nullptr) return "LumoMainMenuSence";
    if (dynamic_cast<const LumoClassicSence*>(&node) != nullptr) return "LumoClassicSence";
    if (dynamic_cast<const LumoBombSence*>(&node) != nullptr) return "LumoBombSence";
    return nullptr;
}

engine::ui::Widget* topmostShownWidget(const engine::Node& root, const std::string& name) {
    const engine::ui::Widget* found = nullptr;
    forEachInDrawingOrder(root, [&](const engine::Node& node, bool shown) {
        if (!shown || node.name() != name) return;
        // Each match replaces the one before, which leaves the topmost. Other nodes that merely
        // share the name are passed over.
        if (const auto* widget = dynamic_cast<const engine::ui::Widget*>(&node)) found = widget;
    });
    return const_cast<engine::ui::Widget*>(found);
}

engine::Vec2 worldCentre(const engine::Node& node) {
    const engine::Size2 size = node.contentSize();
    // The content box starts at (0, 0) in the node's own coordinates, so a 66 by 66 node converts
    // the point (33, 33).
    return node.toWorld({size.width * 0.5f, size.height * 0.5f});
}

}  // namespace SceneSearch
