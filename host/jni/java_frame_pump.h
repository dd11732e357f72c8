#pragma once
// The host's part of the Java side, once per frame on the game thread: it has the Java
// side deliver what it posted (video events, quit requests, ad clicks) to the game's
// entry points, and keeps the rewarded-video overlay in step with the Java side. It goes
// through whatever engine::JavaBackend is installed; with none, it does nothing.
#include "engine/object.h"
#include "reward_overlay.h"

namespace lumo::jni {

class JavaFramePump {
public:
    JavaFramePump() = default;
    JavaFramePump(const JavaFramePump&) = delete;
    JavaFramePump& operator=(const JavaFramePump&) = delete;
    ~JavaFramePump();

    /// Call before the stage's frame, so what arrives is seen in the same frame.
    void frame();
    /// The overlay while the Java side shows a video, else null.
    [[nodiscard]] RewardOverlay* overlay() const;

private:
    void showOverlay(VideoState state, int secondsLeft);
    void hideOverlay();
    engine::Retained<RewardOverlay> overlay_;
};

}  // namespace lumo::jni
