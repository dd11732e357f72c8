#include "host_layout.h"

#include "engine/stage.h"
#include "engine/ui/layout.h"

namespace lumo::jni {

engine::ui::Widget* addCentredLayout(engine::Node* parent, const std::string& file) {
    engine::ui::Widget* root = engine::ui::loadLayout(file);
    if (root == nullptr) return nullptr;
    const engine::Size2 screen = parent->contentSize();
    root->setAnchor({0.5f, 0.5f});
    root->setPosition(screen.width * 0.5f, screen.height * 0.5f);
    parent->addChild(root);
    return root;
}

void setCentredText(engine::ui::Text* text, const std::string& words, float fontSize) {
    if (text == nullptr) return;
    text->setText(words);
    // Text is measured by the renderer only; 0.52 em is DejaVu Sans's mean width, 0.73 its caps.
    text->setContentSize({0.52f * fontSize * static_cast<float>(words.size()), 0.73f * fontSize});
}

void takeEveryTouch(engine::Node* owner, std::function<void()> onEnded) {
    // Listeners go when a node leaves the tree, so each entry registers a fresh one.
    engine::InputRouter& input = engine::Stage::shared().input();
    input.removeTouchListenersFor(owner);
    engine::TouchListener* blocker = engine::TouchListener::create();
    if (blocker == nullptr) return;
    blocker->swallows = true;
    blocker->onBegan = [](const engine::Touch&) { return true; };
    if (onEnded) blocker->onEnded = [onEnded](const engine::Touch&) { onEnded(); };
    input.add(blocker, owner);
}

}  // namespace lumo::jni
