// The leaderboard buttons of the menu and of the game-over dialog report both best scores
// before they show the leaderboards.
#include <functional>
#include <string>
#include <vector>

#include "UiTestFixture.h"
#include "core/GameConfig.h"
#include "ui/LumoEndSence.h"
#include "ui/LumoMainMenuSence.h"

namespace {

// A screen with a leaderboard button. `show` builds it, puts it on the running stage and returns
// its node, so that one test body serves the menu and the game-over dialog.
struct Owner {
    const char* what;
    const char* button;
    std::function<engine::Node*()> show;
};

class LeaderboardTest : public UiTestFixture, public ::testing::WithParamInterface<Owner> {};

// Builds a report as the recorder writes it: method name, JNI signature, the string argument in
// quotes, then the number. A score of 1200 ends the text with 1200 after the quoted board.
std::string report(const char* board, int score) {
    return std::string("reportScore (Ljava/lang/String;I)V \"") + board + "\" " + std::to_string(score);
}

TEST_P(LeaderboardTest, ReportsBothBestScoresThenShowsTheLeaderboards) {
    struct Best {
        int classic;
        int bomb;
    };
    // The second pair shows that scores of 0 are reported too and not skipped.
    for (const Best best : {Best{1200, 3400}, Best{0, 0}}) {
        // Both scores are set before the owner is built, so it makes no difference whether it
        // reads them then or on the press.
        GameManage::shared().playerData.maxScore = best.classic;
        GameManage::shared().playerData.bombMaxScore = best.bomb;
        engine::Node* owner = GetParam().show();
        // Drops calls made while the owner was built; the comparison below covers the complete
        // list and its order, so one extra call would fail it.
        java->takeCalls();
        press(owner, GetParam().button);
        EXPECT_EQ(java->takeCalls(),
                  (std::vector<std::string>{report(GameConfig::classicLeaderboardId, best.classic),
                                            report(GameConfig::bombLeaderboardId, best.bomb),
                                            "showLeaderboards ()V"}));
        // Each Java string created for the two reports must have been released again.
        EXPECT_EQ(java->liveStrings(), 0);
        EXPECT_NE(owner->parent(), nullptr) << "the owner stays open";
    }
}

// The cases are named after their buttons because a GoogleTest name may not contain a space, as
// "game over" does.
INSTANTIATE_TEST_SUITE_P(Owners, LeaderboardTest,
                         ::testing::Values(Owner{"menu", "btnpaihang",
                                                 [] {
                                                     engine::Scene* scene = LumoMainMenuSence::createScene();
                                                     engine::Stage::shared().runScene(scene);
                                                     return scene->childByTag(LumoMainMenuSence::kLayerTag);
                                                 }},
                                           Owner{"game over", "btnplay",
                                                 [] {
                                                     engine::Scene* scene = engine::Scene::create();
                                                     engine::Stage::shared().runScene(scene);
                                                     LumoEndSence* dialog = LumoEndSence::create();
                                                     scene->addChild(dialog, 1000);
                                                     return static_cast<engine::Node*>(dialog);
                                                 }}),
                         [](const ::testing::TestParamInfo<Owner>& info) { return info.param.button; });

}  // namespace
