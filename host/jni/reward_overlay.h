#pragma once
// The simulated rewarded video, drawn by the host over the running scene: a dimmed screen
// that takes every touch and the generated panel (host_video.json) with a caption and the
// "Watch" and "Close" buttons, which answer the Java side (com.pellu.tools.RewardVideo)
// directly.
#include "engine/sprite.h"
#include "engine/ui/widget.h"

namespace lumo::jni {

constexpr const char* kVideoClass = "com/pellu/tools/RewardVideo";

/// RewardVideo's states, as overlayState() reports them.
enum class VideoState { Hidden = 0, Offered = 1, Playing = 2, Watched = 3 };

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
    [[nodiscard]] const std::string& caption() const { return caption_->text(); }
    [[nodiscard]] engine::ui::Button* watchButton() const { return watch_; }
    [[nodiscard]] engine::ui::Button* closeButton() const { return close_; }

private:
    engine::ui::Button* bindButton(engine::ui::Widget* panel, const char* name, const char* javaMethod);
    engine::ui::Text* caption_ = nullptr;
    engine::ui::Button* watch_ = nullptr;
    engine::ui::Button* close_ = nullptr;
    engine::Vec2 watchBeside_;
    engine::Vec2 closeBeside_;
};

}  // namespace lumo::jni
