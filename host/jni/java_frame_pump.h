#pragma once
// The host's part of the Java side, once per frame on the game thread: it has the Java
// side deliver what it posted (video events, quit requests, ad clicks) to the game's
// entry points, keeps the rewarded-video overlay in step with the Java side, lays the
// leaderboards over the window when they are asked for, and says in the window when an
// address found no program to open it. It goes through whatever engine::JavaBackend is
// installed; with none, it does nothing.
#include <optional>

#include "engine/object.h"
#include "leaderboard_overlay.h"
#include "reward_overlay.h"

namespace lumo::jni {

class JavaFramePump {
public:
    JavaFramePump() = default;
    JavaFramePump(const JavaFramePump&) = delete;
    JavaFramePump& operator=(const JavaFramePump&) = delete;
    ~JavaFramePump();

    /// Call before the stage's frame, so what arrives is seen in the same frame. Asks Java
    /// only when it may have something: it was called since, or a video plays on its clock.
    void frame();
    /// True while the Java side changes the picture by itself (a video's seconds count
    /// down): the host keeps stepping frames.
    [[nodiscard]] bool animating() const { return playing_; }
    /// The overlay while the Java side shows a video, else null.
    [[nodiscard]] RewardOverlay* overlay() const;
    /// The leaderboards while they are open, else null.
    [[nodiscard]] LeaderboardOverlay* leaderboards() const;
    /// A key released (engine key code); true when the host's overlays took it from the
    /// game: while the leaderboards or the video are open every key is theirs, and back
    /// closes them.
    bool keyReleased(int keyCode);

private:
    void showOverlay(VideoState state, int secondsLeft);
    void hideOverlay();
    void showLeaderboards();
    void closeLeaderboards();
    [[nodiscard]] bool mayHavePosted() const;
    void pump();
    engine::Retained<RewardOverlay> overlay_;
    engine::Retained<LeaderboardOverlay> leaderboards_;
    std::optional<unsigned long> callsSeen_;  // the JNI backend's count after the last pump
    bool playing_ = false;
};

}  // namespace lumo::jni
