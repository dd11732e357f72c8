// What the Java side tells the game: video events, the quit request, ad clicks.
#include <string>
#include <vector>

#include "UiTestFixture.h"
#include "bridge/GameEntryPoints.h"

namespace {

class JavaEntryTest : public UiTestFixture {
protected:
    static void videoEvent(int code) { GameEntryPoints::videoEvent(code); }

    // Counts the lines logged so far. The cast is to a reference, so it throws std::bad_cast if
    // the backend is not the recording one.
    static std::size_t logLines() {
        return dynamic_cast<engine::RecordingPlatform&>(engine::Platform::shared().backend()).lines.size();
    }
};

struct VideoCase {
    std::vector<int> events;
    int rewards;    // the scene goes on
    int gameOvers;  // the scene ends the game
    bool rewardedAfter;
};

TEST_F(JavaEntryTest, VideoEventsReachTheSceneThroughTheRewardFlag) {
    // Code 5 sets the reward flag, 4 clears it, and 1 hands the outcome to the scene: {5, 4, 1}
    // ends the game, {4, 5, 1} rewards it. The remaining codes change neither the flag nor the
    // counts.
    const VideoCase cases[] = {
        {{4, 5, 1}, 1, 0, true},           {{4, 1}, 0, 1, false},
        {{5, 1, 1}, 2, 0, true},  // only a reset clears the reward, so a second close repeats it
        {{5, 4, 1}, 0, 1, false},          {{0, 2, 3, 6}, 0, 0, false},
        {{5, 0, 2, 3, 6, -1}, 0, 0, true},
    };
    for (const VideoCase& c : cases) {
        // The flag lives in the shared GameManage and outlasts a case: {4, 5, 1} leaves it true,
        // which would spoil a following case that starts without a reward.
        GameManage::shared().isRewarded = false;
        RecordingClassicScene* scene = runRecordingScene();
        for (int code : c.events) videoEvent(code);
        EXPECT_EQ(scene->rewards, c.rewards) << ::testing::PrintToString(c.events);
        EXPECT_EQ(scene->gameOvers, c.gameOvers) << ::testing::PrintToString(c.events);
        EXPECT_EQ(GameManage::shared().isRewarded, c.rewardedAfter) << ::testing::PrintToString(c.events);
    }
}

TEST_F(JavaEntryTest, RewardAndCloseWithoutRewardEachLogOneDebugLine) {
    runRecordingScene();
    // A baseline, as lines may have been logged before the events.
    const std::size_t before = logLines();
    videoEvent(4);
    EXPECT_EQ(logLines(), before);
    videoEvent(5);
    EXPECT_EQ(logLines(), before + 1);
    videoEvent(4);
    videoEvent(1);
    // One line for the reward and one for the close without it; the two resets add none.
    EXPECT_EQ(logLines(), before + 2);
}

TEST_F(JavaEntryTest, ACloseWithoutAnySceneOnlyTestsTheFlag) {
    // The precondition of this test: no Classic scene is registered, so both closes, without and
    // with the reward, have nobody to tell.
    ASSERT_EQ(gEnvObj().classicScene, nullptr);
    videoEvent(1);
    videoEvent(5);
    videoEvent(1);
    EXPECT_TRUE(GameManage::shared().isRewarded);
}

TEST_F(JavaEntryTest, TheQuitRequestEndsTheMainLoop) {
    ASSERT_FALSE(engine::Stage::shared().mainLoopEnded());
    GameEntryPoints::quitRequested();
    EXPECT_TRUE(engine::Stage::shared().mainLoopEnded());
}

TEST_F(JavaEntryTest, EveryAdClickCountsOne) {
    GameEntryPoints::adClicked();
    EXPECT_EQ(storedInt("clickAdsNum"), 1);  // absent counts as 0

    engine::SettingsStore::shared().setInt("clickAdsNum", 7);
    for (int i = 0; i < 3; ++i) GameEntryPoints::adClicked();
    EXPECT_EQ(storedInt("clickAdsNum"), 10);
}

TEST_F(JavaEntryTest, AClickCountAtTheTopOfTheRangeStaysThere) {
    // The largest 32-bit int. Adding one would overflow, which is undefined for a signed int, so
    // the count has to stop here.
    engine::SettingsStore::shared().setInt("clickAdsNum", 2147483647);
    GameEntryPoints::adClicked();
    EXPECT_EQ(storedInt("clickAdsNum"), 2147483647);
}

}  // namespace
