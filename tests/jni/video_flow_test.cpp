// The rewarded video end to end: the game asks Java to show it, the host's overlay takes
// the player's taps, and the events Java posts reach the game only when the host pumps
// them on the game thread, through the registered native entry points.
#include <optional>
#include <string>
#include <vector>

#include "JniGameFixture.h"
#include "bridge/LumoPlatform.h"
#include "engine/settings.h"
#include "java_frame_pump.h"

namespace {

using lumo::jni::RewardOverlay;

class VideoFlowTest : public JniGameTest {
protected:
    void SetUp() override {
        JniGameTest::SetUp();
        if (IsSkipped()) return;
        scene = runCountingScene();
    }
    void TearDown() override {
        pump.reset();
        JniGameTest::TearDown();
    }

    /// Loads a video, has the game show it and pumps once: the video plays.
    void offerVideo() {
        LumoPlatform::loadVedioAd();
        ASSERT_TRUE(LumoPlatform::isVedioAdReady());
        LumoPlatform::showVedioAd();
        pump->frame();
        ASSERT_NE(pump->overlay(), nullptr);
    }

    RewardCountingScene* scene = nullptr;
    // Its overlay is a node: it goes before the engine does.
    std::optional<lumo::jni::JavaFramePump> pump{std::in_place};
};

struct FlowCase {
    const char* label;
    long long playMillis;
    long long earnedMillis;
    bool closeFirst;  // the player clicks Close (or presses Escape) at the first frame
    int rewards;
    int gameOvers;
};

// The player chose the video in the game's dialog: it plays at once and the game goes on by
// itself, hearing what it would hear from a phone's ad service.
TEST_F(VideoFlowTest, TheOutcomeReachesTheSceneWhenTheHostPumps) {
    const FlowCase cases[] = {
        {"played to the end, closes by itself (4 5 1)", 0, 0, false, 1, 0},
        {"closed while 'Reward earned!' shows (4 5 1)", 0, 600'000, true, 1, 0},
        {"closed while playing (4 1)", 600'000, 0, true, 0, 1},
    };
    for (const FlowCase& c : cases) {
        scene->rewards = scene->gameOvers = 0;
        jni_test::setVideoTimings(0, c.playMillis, c.earnedMillis);
        LumoPlatform::loadVedioAd();
        ASSERT_TRUE(LumoPlatform::isVedioAdReady()) << c.label;
        // Case by case, only the reset (4) keeps the last reward from counting again.
        LumoPlatform::showVedioAd();
        if (c.closeFirst) {
            pump->frame();
            ASSERT_NE(pump->overlay(), nullptr) << c.label;
            tap(pump->overlay()->closeButton());
        }
        EXPECT_EQ(scene->rewards + scene->gameOvers, 0) << c.label << ": delivered before the pump";
        pump->frame();
        EXPECT_EQ(scene->rewards, c.rewards) << c.label;
        EXPECT_EQ(scene->gameOvers, c.gameOvers) << c.label;
        EXPECT_EQ(pump->overlay(), nullptr) << c.label;
    }
}

TEST_F(VideoFlowTest, TheBackKeyClosesTheVideoAndNoKeyReachesTheGameBelowIt) {
    jni_test::setVideoTimings(0, 600'000);
    offerVideo();
    EXPECT_TRUE(pump->keyReleased(engine::KeyEnter)) << "Enter went to the game under the video";
    EXPECT_NE(pump->overlay(), nullptr);
    EXPECT_TRUE(pump->keyReleased(engine::KeyBack));
    pump->frame();
    EXPECT_EQ(pump->overlay(), nullptr);
    EXPECT_EQ(scene->gameOvers, 1);
    EXPECT_FALSE(pump->keyReleased(engine::KeyBack)) << "taken with nothing open";
}

TEST_F(VideoFlowTest, TheOverlayShowsTheVideoAsItGoesOn) {
    jni_test::setVideoTimings(0, 60'000);
    offerVideo();
    EXPECT_EQ(pump->overlay()->caption(), "The video plays... 60 s");

    jni_test::setVideoTimings(0, 0);  // the video is over
    pump->frame();
    pump->frame();
    EXPECT_EQ(pump->overlay()->caption(), "Reward earned!");
    EXPECT_TRUE(GameManage::shared().isRewarded);
}

TEST_F(VideoFlowTest, WithoutALoadedVideoTheGameHearsACloseWithoutReward) {
    LumoPlatform::showVedioAd();
    pump->frame();
    EXPECT_EQ(pump->overlay(), nullptr);
    EXPECT_EQ(scene->gameOvers, 1);
    EXPECT_EQ(scene->rewards, 0);
}

TEST_F(VideoFlowTest, TheOverlayFollowsASceneChangeAndTakesEveryTouch) {
    offerVideo();
    engine::Scene* next = engine::Scene::create();
    engine::Stage::shared().runScene(next);
    pump->frame();
    ASSERT_NE(pump->overlay(), nullptr);
    EXPECT_EQ(pump->overlay()->parent(), next);

    // A touch beside the panel is taken by the overlay, not by what lies below it.
    engine::Node* below = engine::Node::create();
    below->setContentSize({720.0f, 1280.0f});
    next->addChild(below);
    int reachedBelow = 0;
    engine::TouchListener* listener = engine::TouchListener::create();
    listener->onBegan = [&](const engine::Touch&) {
        ++reachedBelow;
        return true;
    };
    engine::Stage::shared().input().add(listener, below);
    engine::Stage::shared().touchDesign(engine::TouchPhase::Began, 0, {20.0f, 20.0f});
    engine::Stage::shared().touchDesign(engine::TouchPhase::Ended, 0, {20.0f, 20.0f});
    EXPECT_EQ(reachedBelow, 0);

    tap(pump->overlay()->closeButton());
    pump->frame();
    EXPECT_EQ(pump->overlay(), nullptr);
    EXPECT_EQ(next->children().size(), 1u);  // only `below` is left
}

TEST_F(VideoFlowTest, QuitRequestsAndAdClicksArriveThroughTheirEntryPoints) {
    for (int i = 0; i < 3; ++i) jni_test::callVoid("com/pellu/lumo/LumoActivity", "adClicked");
    jni_test::callVoid("com/pellu/tools/PelluJavaBridge", "requestQuit");
    EXPECT_EQ(engine::SettingsStore::shared().getInt("clickAdsNum", 0), 0);
    EXPECT_FALSE(engine::Stage::shared().mainLoopEnded());

    pump->frame();
    EXPECT_EQ(engine::SettingsStore::shared().getInt("clickAdsNum", 0), 3);
    EXPECT_TRUE(engine::Stage::shared().mainLoopEnded());
}

}  // namespace
