// The pause dialog: going on, a new game after the interstitial, the menu.
#include <string>
#include <vector>

#include "UiTestFixture.h"
#include "ui/LumoMainMenuSence.h"
#include "ui/LumoPauseSence.h"

namespace {

// Each test starts with the dialog already open as a child of a recording scene. A press is then
// judged by its traces: the scene's restart count, whether the dialog is still among the scene's
// children, and what the Java and sound recorders hold. The set-up empties both recorders last, so
// a test sees just what its own presses caused.
class PauseDialogTest : public UiTestFixture {
protected:
    void SetUp() override {
        UiTestFixture::SetUp();
        scene = runRecordingScene();
        dialog = LumoPauseSence::create();
        scene->addChild(dialog, 1000);
        java->takeCalls();
        takeSounds();
    }

    [[nodiscard]] bool dialogOpen() const { return !childrenOfType<LumoPauseSence>(scene).empty(); }

    RecordingClassicScene* scene = nullptr;
    LumoPauseSence* dialog = nullptr;
};

TEST_F(PauseDialogTest, GoingOnClosesTheDialogAndTouchesNothingElse) {
    press(dialog, "btnplay");
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(scene->restarts, 0);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"button.mp3"});
}

TEST_F(PauseDialogTest, RestartAsksForTheInterstitialFirstAndRestartsAQuarterSecondLater) {
    GameManage::shared().SoundOn = false;
    press(dialog, "btnreplay");
    EXPECT_EQ(java->takeCalls(), std::vector<std::string>{"showFullAd ()V"});
    frames(14);  // 0.2333 s
    EXPECT_EQ(scene->restarts, 0);
    EXPECT_TRUE(dialogOpen());
    // Sixteen frames at 60 a second make 0.2667 s, so the quarter second runs out within these
    // two.
    frames(2);
    EXPECT_EQ(scene->restarts, 1);
    EXPECT_FALSE(dialogOpen());
}

TEST_F(PauseDialogTest, HomeFadesToANewMenuAndLeavesTheGameAlone) {
    press(dialog, "btnhome");
    engine::Stage& stage = engine::Stage::shared();
    // The new menu can be reached only as the next scene of a running transition, so the test must
    // end here before nextScene() is dereferenced.
    ASSERT_TRUE(stage.inTransition());
    EXPECT_NE(dynamic_cast<LumoMainMenuSence*>(stage.nextScene()->childByTag(LumoMainMenuSence::kLayerTag)),
              nullptr);
    EXPECT_EQ(scene->restarts, 0);
}

TEST_F(PauseDialogTest, TouchesOnTheDimmedAreaReachNothing) {
    int reached = 0;
    engine::TouchListener* below = engine::TouchListener::create();
    below->onBegan = [&reached](const engine::Touch&) {
        ++reached;
        return true;
    };
    engine::Stage::shared().input().add(below, scene);
    touchAt({5.0f, 5.0f});
    EXPECT_EQ(reached, 0);
    EXPECT_TRUE(dialogOpen());
}

}  // namespace
