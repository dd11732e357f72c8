#include "reward_overlay.h"

#include <optional>
#include <string>

#include "engine/java.h"
#include "engine/stage.h"

namespace lumo::jni {
namespace {

constexpr engine::Colour kDim{0, 0, 0, 170};
constexpr engine::Colour kPanel{36, 40, 52, 245};
constexpr engine::Colour kButton{70, 130, 200, 255};
constexpr engine::Size2 kPanelSize{600.0f, 340.0f};
constexpr engine::Size2 kButtonSize{200.0f, 80.0f};
constexpr float kTitleSize = 36.0f;
constexpr float kCaptionSize = 30.0f;
constexpr float kButtonTextSize = 34.0f;

void callVideo(const char* method) {
    engine::JavaBackend& java = engine::Java::shared().backend();
    std::optional<engine::JavaMethod> m = java.findStatic(kVideoClass, method, "()V");
    if (!m) return;
    java.callVoid(*m, {});
    java.releaseMethod(*m);
}

}  // namespace

bool RewardOverlay::init() {
    if (!FillLayer::init(kDim)) return false;
    const engine::Size2 screen = contentSize();

    engine::ui::Widget* panel = engine::ui::Widget::create();
    if (panel == nullptr) return false;
    panel->setBackground(kPanel);
    panel->setContentSize(kPanelSize);
    panel->setAnchor({0.5f, 0.5f});
    panel->setPosition(screen.width * 0.5f, screen.height * 0.5f);
    addChild(panel);

    engine::ui::Text* title = addText(panel, kTitleSize, 280.0f);
    caption_ = addText(panel, kCaptionSize, 195.0f);
    if (title == nullptr || caption_ == nullptr) return false;
    setText(title, "Rewarded video", kTitleSize);

    watch_ = addButton(panel, "Watch", kPanelSize.width * 0.27f, "watch");
    close_ = addButton(panel, "Close", kPanelSize.width * 0.73f, "close");
    return watch_ != nullptr && close_ != nullptr;
}

engine::ui::Text* RewardOverlay::addText(engine::ui::Widget* panel, float fontSize, float y) {
    engine::ui::Text* text = engine::ui::Text::create();
    if (text == nullptr) return nullptr;
    text->setFontSize(fontSize);
    text->setAnchor({0.5f, 0.5f});
    text->setPosition(kPanelSize.width * 0.5f, y);
    panel->addChild(text);
    return text;
}

void RewardOverlay::setText(engine::ui::Text* text, const std::string& line, float size) {
    text->setText(line);
    // Text is measured by the renderer only; centre on a typical glyph width.
    text->setContentSize({0.55f * size * static_cast<float>(line.size()), size});
}

engine::ui::Button* RewardOverlay::addButton(engine::ui::Widget* panel, const char* title, float x,
                                             const char* javaMethod) {
    engine::ui::Button* button = engine::ui::Button::create();
    if (button == nullptr) return nullptr;
    button->setBackground(kButton);
    button->setContentSize(kButtonSize);
    button->setAnchor({0.5f, 0.5f});
    button->setPosition(x, 70.0f);
    button->setTitle(title, kButtonTextSize);
    button->setTouchHandler([javaMethod](engine::Object*, engine::ui::TouchEvent event) {
        if (event == engine::ui::TouchEvent::Ended) callVideo(javaMethod);
    });
    panel->addChild(button);
    return button;
}

void RewardOverlay::onEnter() {
    FillLayer::onEnter();
    // Listeners go when a node leaves the tree, so each entry registers a fresh one.
    engine::InputRouter& input = engine::Stage::shared().input();
    input.removeTouchListenersFor(this);
    engine::TouchListener* blocker = engine::TouchListener::create();
    if (blocker == nullptr) return;
    blocker->swallows = true;
    blocker->onBegan = [](const engine::Touch&) { return true; };
    input.add(blocker, this);
}

void RewardOverlay::show(VideoState state, int secondsLeft) {
    std::string text;
    switch (state) {
        case VideoState::Offered:
            text = "Watch a video to play on";
            break;
        case VideoState::Playing:
            text = "The video plays... " + std::to_string(secondsLeft) + " s";
            break;
        case VideoState::Watched:
            text = "Reward earned!";
            break;
        case VideoState::Hidden:
            break;
    }
    setText(caption_, text, kCaptionSize);
    watch_->setVisible(state == VideoState::Offered);
}

}  // namespace lumo::jni
