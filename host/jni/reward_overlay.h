#pragma once
// The simulated rewarded video, drawn by the host over the running scene: a dimmed screen
// that takes every touch and the generated panel (host_video.json) with a caption that
// counts the video down, then says the reward is earned, and a "Close" button that ends it
// early through the Java side (com.pellu.tools.RewardVideo). The video starts and closes by
// itself: the player chose it in the game's own dialog.
#include "engine/sprite.h"
#include "engine/ui/widget.h"

namespace lumo::jni {

constexpr const char* kVideoClass = "com/pellu/tools/RewardVideo";

/// RewardVideo's states, as overlayState() reports them.
enum class VideoState { Hidden = 0, Playing = 2, Watched = 3 };

class RewardOverlay : public engine::FillLayer {
public:
    /// Above every dialog the game lays over its scenes.
    static constexpr int kDrawingOrder = 100000;

    static RewardOverlay* create() { return engine::create<RewardOverlay>(); }
    using engine::FillLayer::init;
    bool init() override;
    void onEnter() override;

    /// Shows `state` (not Hidden); `secondsLeft` counts down while the video plays.
    void show(VideoState state, int secondsLeft);
    /// Ends the video as the Close button does (the back key's way out).
    static void close();
    [[nodiscard]] const std::string& caption() const { return caption_->text(); }
    [[nodiscard]] engine::ui::Button* closeButton() const { return close_; }

private:
    engine::ui::Text* caption_ = nullptr;
    engine::ui::Button* close_ = nullptr;
};

}  // namespace lumo::jni
