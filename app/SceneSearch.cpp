#include "app/SceneSearch.h"

namespace SceneSearch {
namespace {

void walk(const engine::Node& node, bool parentShown,
          const std::function<void(const engine::Node&, bool)>& visit) {
    const bool shown = parentShown && node.visible();
    const auto& children = node.children();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->order() < 0; ++i) walk(*children[i], shown, visit);
    visit(node, shown);
    for (; i < children.size(); ++i) walk(*children[i], shown, visit);
}

}  // namespace

void forEachInDrawingOrder(const engine::Node& root,
                           const std::function<void(const engine::Node& node, bool shown)>& visit) {
    bool ancestorsShown = true;
    for (const engine::Node* p = root.parent(); p != nullptr; p = p->parent())
        ancestorsShown = ancestorsShown && p->visible();
    walk(root, ancestorsShown, visit);
}

engine::ui::Widget* topmostShownWidget(const engine::Node& root, const std::string& name) {
    const engine::ui::Widget* found = nullptr;
    forEachInDrawingOrder(root, [&](const engine::Node& node, bool shown) {
        if (!shown || node.name() != name) return;
        if (const auto* widget = dynamic_cast<const engine::ui::Widget*>(&node)) found = widget;
    });
    return const_cast<engine::ui::Widget*>(found);
}

engine::Vec2 worldCentre(const engine::Node& node) {
    const engine::Size2 size = node.contentSize();
    return node.toWorld({size.width * 0.5f, size.height * 0.5f});
}

}  // namespace SceneSearch
