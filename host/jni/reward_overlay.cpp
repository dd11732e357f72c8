/*
 * Builds the dimmed video panel, sends its Close button's press to Java and shows whatever state
 * its owner passes in. init must have succeeded before show, which uses caption_ without a check.
 * Closing only calls the Java method; the overlay does not hide itself.
 */
#include "reward_overlay.h"

#include <optional>
#include <string>

#include "engine/java.h"
#include "host_layout.h"

namespace lumo::jni {
namespace {

constexpr engine::Colour kDim{0, 0, 0, 170};
constexpr float kCaptionSize = 28.0f;

void callVideo(const char* method) {
    engine::JavaBackend& java = engine::Java::shared().backend();
    std::optional<engine::JavaMethod> m = java.findStatic(kVideoClass, method, "()V");
    // Without the Java method the call is silently dropped.
    if (!m) return;
    java.callVoid(*m, {});
    java.releaseMethod(*m);
}

}  // namespace

bool RewardOverlay::init() {
    if (!FillLayer::init(kDim)) return false;
    engine::ui::Widget* panel = addCentredLayout(this, "host_video.json");
    if (panel == nullptr) return false;
    caption_ = panel->requireAs<engine::ui::Text>("videoCaption");
    close_ = panel->requireAs<engine::ui::Button>("btnclose");
    if (caption_ == nullptr || close_ == nullptr) return false;
    close_->setTouchHandler([](engine::Object*, engine::ui::TouchEvent event) {
        // Acts on release, not on the first touch; close() is static, so the handler captures no
        // overlay pointer.
        if (event == engine::ui::TouchEvent::Ended) close();
    });
    return true;
}

void RewardOverlay::close() {
    callVideo("close");
}

void RewardOverlay::onEnter() {
    FillLayer::onEnter();
    takeEveryTouch(this);
}

void RewardOverlay::show(VideoState state, int secondsLeft) {
    std::string text;
    switch (state) {
        case VideoState::Playing:
            text = "The video plays... " + std::to_string(secondsLeft) + " s";
            break;
        case VideoState::Watched:
            text = "Reward earned!";
            break;
        case VideoState::Hidden:
            break;
    }
    // The caption is laid out again only when its words change, so repeated calls within the same
    // second leave it alone.
    if (text != caption_->text()) setCentredText(caption_, text, kCaptionSize);
}

}  // namespace lumo::jni
