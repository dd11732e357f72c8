#include "java_frame_pump.h"

#include <optional>

#include "engine/java.h"
#include "engine/stage.h"
#include "entry_points.h"

namespace lumo::jni {
namespace {

/// A static `()I` method's result; none when it is missing.
std::optional<int> callStaticInt(const char* classPath, const char* name) {
    engine::JavaBackend& java = engine::Java::shared().backend();
    std::optional<engine::JavaMethod> m = java.findStatic(classPath, name, "()I");
    if (!m) return std::nullopt;
    const int result = java.callInt(*m, {});
    java.releaseMethod(*m);
    return result;
}

}  // namespace

JavaFramePump::~JavaFramePump() {
    hideOverlay();
}

RewardOverlay* JavaFramePump::overlay() const {
    return overlay_.get();
}

void JavaFramePump::frame() {
    callStaticInt(kBridgeClass, "deliverPending");
    const int state = callStaticInt(kVideoClass, "overlayState").value_or(0);
    if (state < static_cast<int>(VideoState::Offered) || state > static_cast<int>(VideoState::Watched)) {
        hideOverlay();
        return;
    }
    const auto video = static_cast<VideoState>(state);
    const int secondsLeft =
        video == VideoState::Playing ? callStaticInt(kVideoClass, "secondsLeft").value_or(0) : 0;
    showOverlay(video, secondsLeft);
}

void JavaFramePump::showOverlay(VideoState state, int secondsLeft) {
    engine::Scene* scene = engine::Stage::shared().runningScene();
    if (scene == nullptr) return;
    if (!overlay_) {
        overlay_ = RewardOverlay::create();
        if (!overlay_) return;
    }
    // A scene change takes the overlay down with the old scene; it follows to the new one.
    if (overlay_->parent() != scene) {
        overlay_->removeFromParent();
        scene->addChild(overlay_.get(), RewardOverlay::kDrawingOrder);
    }
    overlay_->show(state, secondsLeft);
}

void JavaFramePump::hideOverlay() {
    if (!overlay_) return;
    overlay_->removeFromParent();
    overlay_ = nullptr;
}

}  // namespace lumo::jni
