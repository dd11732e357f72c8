// The continue-by-video offer: its countdown, accepting and declining.
#include "UiTestFixture.h"
#include "ui/ShipinLayer.h"

namespace {

// Puts the offer on a recording scene that counts the game-overs it is told about. The tests step
// frames or press buttons, then read that count, the bar and the recorded Java calls.
class ContinueOfferTest : public UiTestFixture {
protected:
    void SetUp() override {
        UiTestFixture::SetUp();
        scene = runRecordingScene();
        offer = ShipinLayer::create();
        ASSERT_NE(offer, nullptr);
        offer->InitMenu(0);
        scene->addChild(offer, 6000);
        bar = dynamic_cast<engine::ui::ProgressBar*>(widget(offer, "progressbar"));
        ASSERT_NE(bar.get(), nullptr);
        // Drops the calls made while the offer was set up, so that a test sees just those it
        // causes itself.
        java->takeCalls();
    }
    void TearDown() override {
        bar = {};  // before the engine goes
        UiTestFixture::TearDown();
    }

    // Asks the scene for its children instead of using `offer`, which must not be relied on once
    // the dialog has closed.
    [[nodiscard]] bool offerOpen() const { return !childrenOfType<ShipinLayer>(scene).empty(); }

    RecordingClassicScene* scene = nullptr;
    ShipinLayer* offer = nullptr;
    engine::Retained<engine::ui::ProgressBar> bar;  // outlives the dialog, for a last look
};

TEST_F(ContinueOfferTest, TheBarRunsDownForSixSecondsThenTheGameEnds) {
    struct Point {
        int frames;  // of 0.5 s, from the start
        float percent;
        bool open;
    };
    // After n frames the bar stands at (6 - n * 0.5) / 6 * 100: 91.67 after one, 50 after six. At
    // the twelfth the time is used up and the offer closes in the same frame.
    const Point points[] = {
        {1, 5.5f / 6 * 100, true}, {6, 50.0f, true}, {11, 0.5f / 6 * 100, true}, {12, 0.0f, false}};
    int stepped = 0;
    for (const Point& p : points) {
        // The points count from the start, so just the difference is stepped: 1, 5, 5 and 1
        // frames.
        frames(p.frames - stepped, 0.5f);
        stepped = p.frames;
        EXPECT_NEAR(bar->percent(), p.percent, 1e-3) << p.frames;
        EXPECT_EQ(offerOpen(), p.open) << p.frames;
        EXPECT_EQ(scene->gameOvers, p.open ? 0 : 1) << p.frames;
    }
    // Ten more seconds show that the end is reported once and not again on later frames.
    frames(20, 0.5f);
    EXPECT_EQ(scene->gameOvers, 1);
}

TEST_F(ContinueOfferTest, AFrameLongerThanTheTimeLeftEndsTheGameInThatFrame) {
    frames(2, 1.0f);
    ASSERT_TRUE(offerOpen());
    // Four seconds are left, so this frame overshoots by six; the bar must stop at 0 and not go
    // negative.
    frames(1, 10.0f);
    EXPECT_FALSE(offerOpen());
    EXPECT_EQ(bar->percent(), 0.0f);
    EXPECT_EQ(scene->gameOvers, 1);
}

TEST_F(ContinueOfferTest, DecliningEndsTheGameAtOnce) {
    frames(120);
    press(offer, "Button_close");
    EXPECT_FALSE(offerOpen());
    EXPECT_EQ(scene->gameOvers, 1);
    EXPECT_TRUE(java->takeCalls().empty());
    // Runs well past the six seconds, so a countdown that outlived the dialog would end the game a
    // second time.
    frames(600);
    EXPECT_EQ(scene->gameOvers, 1);
}

struct AcceptCase {
    int videoReady;  // what the Java side answers
    std::vector<std::string> calls;
};

class ContinueOfferAcceptTest : public ContinueOfferTest, public ::testing::WithParamInterface<AcceptCase> {};

TEST_P(ContinueOfferAcceptTest, AcceptingPlaysTheVideoWhenOneIsReadyAndLeavesTheGameWaiting) {
    // The answer has to be in place before the press, because the game asks for it while handling
    // that press.
    java->setResult("isVideoAdLoaded", GetParam().videoReady);
    press(offer, "btnrate");
    EXPECT_FALSE(offerOpen());
    EXPECT_EQ(java->takeCalls(), GetParam().calls);
    // Longer than the whole countdown: once the offer is accepted, the time running out must no
    // longer end the game.
    frames(600);
    EXPECT_EQ(scene->gameOvers, 0);
}

INSTANTIATE_TEST_SUITE_P(VideoReadyOrNot, ContinueOfferAcceptTest,
                         ::testing::Values(AcceptCase{1, {"isVideoAdLoaded ()I", "showRewardAd ()V"}},
                                           AcceptCase{0, {"isVideoAdLoaded ()I"}}));

TEST_F(ContinueOfferTest, TouchesOutsideTheButtonsDoNotReachTheSceneBelow) {
    int reached = 0;
    engine::TouchListener* below = engine::TouchListener::create();
    below->onBegan = [&reached](const engine::Touch&) {
        ++reached;
        return true;
    };
    // The listener belongs to the scene and would take the touch if the offer above it let it
    // through.
    engine::Stage::shared().input().add(below, scene);
    touchAt({20.0f, 20.0f});
    EXPECT_EQ(reached, 0);
    EXPECT_TRUE(offerOpen());
}

}  // namespace
