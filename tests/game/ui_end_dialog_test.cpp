// The game-over dialog: counting the score up, the best score of the mode, the rating
// offer, a new game and the way back to the menu.
#include <string>
#include <vector>

#include "UiTestFixture.h"
#include "ui/CommonRateMe.h"
#include "ui/LumoEndSence.h"
#include "ui/LumoMainMenuSence.h"

namespace {

// Each test ends a game through showDialog() and then watches the dialog and the recording scene
// beneath it. Since showDialog() runs a new scene every time, `scene` and dialogOpen() refer to
// the latest one.
class EndDialogTest : public UiTestFixture {
protected:
    /// Ends a game with `total` points on a recording Classic scene.
    LumoEndSence* showDialog(int total) {
        // The dialog is created without a score argument and finds the total in the shared
        // GameManage, so this comes first.
        GameManage::shared().TotalScore = total;
        scene = runRecordingScene();
        LumoEndSence* dialog = LumoEndSence::create();
        scene->addChild(dialog, 1000);
        return dialog;
    }

    [[nodiscard]] bool dialogOpen() const { return !childrenOfType<LumoEndSence>(scene).empty(); }

    RecordingClassicScene* scene = nullptr;
};

// In these cases the step is a fiftieth of the total from 450 upwards and 6 below that. A total of
// 449 takes 74 steps of 6 to reach 444, one of 5 to arrive and one frame to notice it, 76 in all.
struct CountCase {
    int total;
    int step;
    int framesToArrive;  // including the frame that notices the arrival
};

class EndDialogCountTest : public EndDialogTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(EndDialogCountTest, CountsUpByItsStepAndEndsExactlyOnTheScore) {
    const CountCase c = GetParam();
    LumoEndSence* dialog = showDialog(c.total);
    EXPECT_EQ(dialog->countStep(), c.step);
    auto* label = dynamic_cast<engine::ui::DigitLabel*>(widget(dialog, "curScore"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "0");

    int stepped = 0;
    int previous = 0;
    // The limit turns a count that does not end into a failed expectation instead of a test that
    // hangs; the longest case needs 76 frames.
    while (dialog->isStepping() && stepped < 10000) {
        frames(1);
        ++stepped;
        const int shown = std::stoi(label->text());
        EXPECT_GE(shown, previous);
        // The last step may be shorter than the others, as the 5 from 444 to 449, but none may be
        // longer.
        EXPECT_LE(shown - previous, c.step);
        previous = shown;
        // The pulse is started again only once the one before has finished.
        EXPECT_LE(label->runningActionCount(), 1);
        // With nothing to count up, the label must not pulse at all.
        if (c.total == 0) {
            EXPECT_EQ(label->runningActionCount(), 0);
        }
    }
    EXPECT_EQ(stepped, c.framesToArrive);
    EXPECT_EQ(label->text(), std::to_string(c.total));
}

INSTANTIATE_TEST_SUITE_P(Scores, EndDialogCountTest,
                         ::testing::Values(CountCase{0, 6, 1}, CountCase{300, 6, 51}, CountCase{449, 6, 76},
                                           CountCase{450, 9, 51}, CountCase{5000, 100, 51}));

TEST_F(EndDialogTest, TheRatingDialogFollowsOnlyAScoreAboveTenThousandWhileRateIsZero) {
    struct Case {
        int total;
        int rate;  // -1: absent
        bool offered;
    };
    // The limit itself, 10000, brings no offer, and any stored answer other than 0 rules it out,
    // as 1 and 2 show.
    const Case cases[] = {
        {10000, -1, false}, {10001, -1, true}, {10001, 0, true}, {10001, 1, false}, {50000, 2, false}};
    for (const Case& c : cases) {
        // Removes the `rate` of the case before, so that -1 really means an absent setting.
        engine::SettingsStore::shared().reset();
        if (c.rate >= 0) engine::SettingsStore::shared().setInt("rate", c.rate);
        LumoEndSence* dialog = showDialog(c.total);
        // Enough frames for the count to arrive, which the assertion below confirms before the
        // offer is looked for.
        frames(60);
        ASSERT_FALSE(dialog->isStepping()) << c.total;
        const std::vector<CommonRateMe*> rating = childrenOfType<CommonRateMe>(dialog);
        ASSERT_EQ(rating.size(), c.offered ? 1u : 0u) << c.total << " rate " << c.rate;
        if (c.offered) {
            EXPECT_EQ(rating[0]->order(), 350);
        }
    }
}

TEST_F(EndDialogTest, TheBestScoreShownIsTheOneOfTheModePlayed) {
    // Two different values, so that showing the best score of the other mode is noticed. The total
    // of 10 played below is under both and cannot be a new best.
    GameManage::shared().playerData.maxScore = 1200;
    GameManage::shared().playerData.bombMaxScore = 3400;
    for (const bool bomb : {false, true}) {
        GameManage::shared().bBombLayer = bomb;
        LumoEndSence* dialog = showDialog(10);
        auto* best = dynamic_cast<engine::ui::DigitLabel*>(widget(dialog, "maxScore"));
        ASSERT_NE(best, nullptr);
        EXPECT_EQ(best->text(), bomb ? "3400" : "1200");
    }
}

TEST_F(EndDialogTest, AppearingPlaysTheHighScoreSoundWhateverTheScore) {
    showDialog(0);
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"fk_highscore.mp3"});
}

TEST_F(EndDialogTest, RestartStartsANewGameOnTheSceneBeneathAndCloses) {
    // The scene beneath is a Classic one in both rounds and just the flag changes, so a restart
    // that followed the flag would not reach it.
    for (const bool bomb : {false, true}) {
        GameManage::shared().bBombLayer = bomb;  // the mode the menu chose last has no say
        LumoEndSence* dialog = showDialog(100);
        // Drops the sound the dialog plays on appearing, which leaves just the click of the
        // button.
        takeSounds();
        press(dialog, "btnreplay");
        EXPECT_EQ(takeSounds(), std::vector<std::string>{"button.mp3"});
        // The count is 1 in the second round as well, because showDialog() has run a new scene by
        // then.
        EXPECT_EQ(scene->restarts, 1);
        EXPECT_FALSE(dialogOpen());
    }
}

TEST_F(EndDialogTest, LeavingFadesToANewMainMenu) {
    struct Case {
        const char* how;
        int key;  // 0: the home button
        bool leaves;
        // Just the home button gives the click sound; the keys leave without one.
        bool clicks;
    };
    const Case cases[] = {{"home", 0, true, true},
                          {"back", engine::KeyBack, true, false},
                          {"backspace", engine::KeyBackspace, true, false},
                          {"enter", engine::KeyEnter, true, false},
                          {"other key", 8, false, false}};
    for (const Case& c : cases) {
        engine::Stage::shared().runScene(engine::Scene::create());  // settles any earlier fade
        LumoEndSence* dialog = showDialog(0);
        // A total of 0 is counted up after a single frame, so the dialog has finished counting
        // when the key or press arrives.
        frames(2);
        takeSounds();
        if (c.key == 0)
            press(dialog, "btnhome");
        else
            engine::Stage::shared().keyReleased(c.key);

        engine::Stage& stage = engine::Stage::shared();
        ASSERT_EQ(stage.inTransition(), c.leaves) << c.how;
        EXPECT_EQ(takeSounds().size(), c.clicks ? 1u : 0u) << c.how;
        // The other key starts no fade, so there is no next scene to look at.
        if (!c.leaves) continue;
        auto* menu =
            dynamic_cast<LumoMainMenuSence*>(stage.nextScene()->childByTag(LumoMainMenuSence::kLayerTag));
        EXPECT_NE(menu, nullptr) << c.how;
        // Lets the fade finish. The menu found in the next scene must then be the very one that
        // runs, not a second copy.
        frames(30);
        EXPECT_EQ(stage.runningScene()->childByTag(LumoMainMenuSence::kLayerTag), menu) << c.how;
    }
}

}  // namespace
