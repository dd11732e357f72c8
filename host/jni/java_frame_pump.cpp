#include "java_frame_pump.h"

#include <optional>

#include "core/GameConfig.h"
#include "engine/java.h"
#include "engine/stage.h"
#include "entry_points.h"
#include "jni_backend.h"
#include "notice_overlay.h"
#include "online_store_natives.h"
#include "opener_notice.h"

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

constexpr const char* kLeaderboardsClass = "com/pellu/tools/Leaderboards";
constexpr const char* kOpenerClass = "com/pellu/tools/DesktopOpener";
// DesktopOpener.takeFailure()'s answers.
constexpr int kFailedPage = 1;
constexpr int kFailedMail = 2;

/// Leaderboards.best(id); none when the leaderboard holds no score or Java cannot say.
std::optional<int> bestScore(const char* leaderboardId) {
    engine::JavaBackend& java = engine::Java::shared().backend();
    std::optional<engine::JavaMethod> m =
        java.findStatic(kLeaderboardsClass, "best", "(Ljava/lang/String;)I");
    if (!m) return std::nullopt;
    engine::JavaString id = java.makeString(leaderboardId);
    const int score = java.callInt(*m, {id});
    java.releaseString(id);
    java.releaseMethod(*m);
    if (score < 0) return std::nullopt;
    return score;
}

}  // namespace

JavaFramePump::~JavaFramePump() {
    hideOverlay();
    closeLeaderboards();
}

LeaderboardOverlay* JavaFramePump::leaderboards() const {
    return leaderboards_.get();
}

bool JavaFramePump::keyReleased(int keyCode) {
    // The overlays lie over the game's dialogs: while one is open, no key reaches the game.
    if (leaderboards_) {
        if (keyCode == engine::KeyBack) leaderboards_->close();
        return true;
    }
    if (overlay_) {
        if (keyCode == engine::KeyBack) RewardOverlay::close();
        return true;
    }
    return false;
}

void JavaFramePump::showLeaderboards() {
    engine::Scene* scene = engine::Stage::shared().runningScene();
    if (scene == nullptr) return;
    closeLeaderboards();
    leaderboards_ = LeaderboardOverlay::create(bestScore(GameConfig::classicLeaderboardId),
                                               bestScore(GameConfig::bombLeaderboardId));
    if (leaderboards_) scene->addChild(leaderboards_.get(), LeaderboardOverlay::kDrawingOrder);
}

void JavaFramePump::closeLeaderboards() {
    if (!leaderboards_) return;
    leaderboards_->removeFromParent();
    leaderboards_ = nullptr;
}

RewardOverlay* JavaFramePump::overlay() const {
    return overlay_.get();
}

namespace {

/// The JNI backend, whose calls are counted; null for the others (a test's fake is
/// asked every frame).
const JniBackend* countedBackend() {
    return dynamic_cast<const JniBackend*>(&engine::Java::shared().backend());
}

}  // namespace

bool JavaFramePump::mayHavePosted() const {
    // Java's state changes only inside a call (its clocks are read when asked), so a frame
    // with no call since the last pump finds nothing new; but a video in progress plays on
    // Java's clock, and the open overlays follow clicks the host saw.
    const JniBackend* counted = countedBackend();
    // Nor do the leaderboards' requests, whose answers wait on another thread.
    if (counted == nullptr || !callsSeen_ || overlay_ || leaderboards_ || onlineAnswersAwaited()) return true;
    return counted->calls() != *callsSeen_;
}

void JavaFramePump::frame() {
    if (!mayHavePosted()) return;
    pump();
    if (const JniBackend* counted = countedBackend()) callsSeen_ = counted->calls();
}

void JavaFramePump::pump() {
    playing_ = false;
    callStaticInt(kBridgeClass, "deliverPending");
    // Closed by a click, or gone with the scene it was laid over.
    if (leaderboards_ &&
        (leaderboards_->closed() || leaderboards_->parent() != engine::Stage::shared().runningScene()))
        closeLeaderboards();
    if (callStaticInt(kLeaderboardsClass, "takeShowRequest").value_or(0) == 1) showLeaderboards();
    // What the global boards said comes after the overlay it belongs to, in the same frame.
    if (std::optional<std::string> lines = takeOnlineBoardText(); lines && leaderboards_)
        leaderboards_->showOnline(*lines);
    const int failure = callStaticInt(kOpenerClass, "takeFailure").value_or(0);
    if (failure == kFailedPage || failure == kFailedMail) {
        notice::show(notice::missingOpener(failure == kFailedMail ? notice::AddressKind::Mail
                                                                  : notice::AddressKind::Page));
    }
    // The loop keeps stepping frames until the leaderboards' answers are in.
    playing_ = onlineAnswersAwaited();
    const int state = callStaticInt(kVideoClass, "overlayState").value_or(0);
    if (state < static_cast<int>(VideoState::Playing) || state > static_cast<int>(VideoState::Watched)) {
        hideOverlay();
        return;
    }
    const auto video = static_cast<VideoState>(state);
    playing_ = playing_ || video == VideoState::Playing;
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
