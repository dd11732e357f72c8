// Creating a Classic scene: a new game on a fresh board, the score bar and its buttons,
// and the scene's place in the process environment.
#include <cstring>

#include "SceneTestFixture.h"
#include "ui/LumoMainMenuSence.h"
#include "ui/LumoPauseSence.h"

namespace {

// Finds the widgets of the score bar by name and presses its buttons through the stage, so a tap
// takes the same way as a touch on the screen.
class ClassicSceneTest : public SceneTestFixture {
protected:
    // Searches below each child that is a widget and returns the first match, or null if no tree
    // holds the name.
    engine::ui::Widget* widget(const std::string& name) const {
        for (engine::Node* child : scene->children()) {
            if (auto* root = dynamic_cast<engine::ui::Widget*>(child)) {
                if (engine::ui::Widget* found = root->find(name)) return found;
            }
        }
        return nullptr;
    }
    // Presses and releases at the middle of the button. The middle is given in the button's own
    // units and converted, so the tap still hits when the bar is shifted. A failed assertion
    // leaves this helper only, and the test goes on.
    void tap(const std::string& buttonName) {
        engine::ui::Widget* button = widget(buttonName);
        ASSERT_NE(button, nullptr) << buttonName;
        const engine::Size2 size = button->contentSize();
        const engine::Vec2 centre = button->toWorld({size.width * 0.5f, size.height * 0.5f});
        engine::Stage::shared().touchDesign(engine::TouchPhase::Began, 0, centre);
        engine::Stage::shared().touchDesign(engine::TouchPhase::Ended, 0, centre);
    }
};

TEST_F(ClassicSceneTest, AFreshSceneDealsANewGameOnAnEmptyBoard) {
    engine::FakeJava& java = useJavaWithVideo(false);
    launch({1080, 2340});
    GameManage::shared().playerData.maxScore = 4321;
    // Drops the calls made during the launch, so the counts below belong to the opening of the
    // scene.
    java.takeCalls();
    openScene();

    int tiles = 0;
    for (int i = 0; i < kBoardCells; ++i) {
        // Index 37 is row 3, column 7, the same order in which boardCells lists the board.
        const LumoGameElement* tile = scene->tileAt(i / kBoardCols, i % kBoardCols);
        ASSERT_NE(tile, nullptr);
        EXPECT_FALSE(scene->boardCells()[static_cast<std::size_t>(i)].occupied);
        EXPECT_EQ(scene->boardCells()[static_cast<std::size_t>(i)].colour, -1);
        EXPECT_EQ(tile->order(), 1);
        tiles += tile->parent() == scene ? 1 : 0;
    }
    EXPECT_EQ(tiles, 100);
    EXPECT_EQ(scene->curScoreLabel->text(), "0");
    EXPECT_EQ(scene->bestScoreLabel->text(), "4321");
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"tile_wind.mp3"}));
    const std::vector<std::string> calls = java.takeCalls();
    EXPECT_EQ(count(calls, "prepareFullAd ()V"), 1);
    EXPECT_EQ(count(calls, "loadRewardAd ()V"), 1);
    EXPECT_FALSE(scene->isBusy);

    // The three pieces start right of the screen, the farther ones farther out, and
    // arrive together 0.4 s later at 0.6 of their size.
    ASSERT_EQ(scene->tray.size(), 3u);
    const float distances[3] = {160, 360, 560};
    for (std::size_t i = 0; i < 3; ++i) {
        const LumoPendingPoint* piece = scene->tray[i];
        // The visible width is 720 here. Adding the piece's own width and at least 160 units puts
        // each start beyond the right edge, and each next piece starts another 200 units out,
        // apart from its width.
        EXPECT_FLOAT_EQ(piece->position().x, 720.0f + piece->pieceSize.width + distances[i]);
        EXPECT_FLOAT_EQ(piece->position().y, piece->homePos.y);
        EXPECT_FLOAT_EQ(piece->scale(), 0.6f);
        EXPECT_EQ(piece->order(), 10);
    }
    seconds(0.4f);
    for (const LumoPendingPoint* piece : scene->tray) expectAt(piece, piece->homePos);

    // The top bar follows the layout offset of tall screens; both buttons are lifted by 10.
    EXPECT_FLOAT_EQ(widget("topleft")->x(), 0.0f);
    // 1190 is the height of the bar on a 1280-unit screen, and 140 is the offset of this 1560-unit
    // one.
    EXPECT_FLOAT_EQ(widget("topleft")->y(), 1190.0f + 140.0f);
    EXPECT_FLOAT_EQ(widget("topmiddle")->x(), 360.0f);
    EXPECT_FLOAT_EQ(widget("topright")->x(), 720.0f);
    EXPECT_FLOAT_EQ(widget("btnprev")->y(), 10.0f);
    EXPECT_FLOAT_EQ(widget("btnreplay")->y(), 10.0f);
}

TEST_F(ClassicSceneTest, ThePauseButtonOpensTheDialogOverTheScene) {
    launch();
    openScene();
    // Discards the sounds of the opening, so the exact comparison below sees the button alone.
    takeSounds();
    tap("btnreplay");
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"button.mp3"}));
    EXPECT_EQ(childrenAt<LumoPauseSence>(1000).size(), 1u);
}

TEST_F(ClassicSceneTest, TheBackButtonFadesToANewMenuAndKeepsTheSavedGame) {
    launch();
    openScene();
    deal(scene_test::kSingle, scene_test::kSingle, scene_test::kSingle);
    // A move is made first so that there is a saved game to keep.
    drag(0, 5, 5);
    // A copy and not a reference, so that a change made while leaving would show in the comparison
    // below.
    const MatrixData saved = GameManage::shared().playerMatrixData;
    takeSounds();

    tap("btnprev");
    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"button.mp3"}));
    engine::Stage& stage = engine::Stage::shared();
    ASSERT_TRUE(stage.inTransition());
    // Asserted before the use below, because the pointer to the next scene is followed to look for
    // the menu layer.
    ASSERT_NE(stage.nextScene(), nullptr);
    EXPECT_NE(dynamic_cast<LumoMainMenuSence*>(stage.nextScene()->childByTag(LumoMainMenuSence::kLayerTag)),
              nullptr);
    // Long enough for the fade to finish. After it the old scene is gone and its registration with
    // it.
    seconds(0.4f);
    EXPECT_FALSE(stage.inTransition());
    scene = nullptr;  // dropped with its scene
    EXPECT_EQ(gEnvObj().classicScene, nullptr);
    // Compares the whole record, so the board, the score and the tray must all be as they were
    // before the tap.
    EXPECT_EQ(std::memcmp(&saved, &GameManage::shared().playerMatrixData, sizeof saved), 0);
    EXPECT_TRUE(GameManage::validMatrixData());
}

TEST_F(ClassicSceneTest, OnlyTheSceneThatIsRegisteredClearsTheRegistration) {
    launch();
    LumoClassicSence* first = openScene();
    EXPECT_EQ(gEnvObj().classicScene, first);
    // The next scene is made while the first still runs; dropping the first must not
    // forget the second.
    LumoClassicSence* second = openScene();
    EXPECT_EQ(gEnvObj().classicScene, second);
    // One frame lets the stage change scenes and drop the first one while the second is already
    // registered.
    frames(1);
    EXPECT_EQ(gEnvObj().classicScene, second);
    // An empty scene registers nothing, so dropping the second scene has to leave the registration
    // null.
    engine::Stage::shared().runScene(engine::Scene::create());
    frames(1);
    scene = nullptr;
    EXPECT_EQ(gEnvObj().classicScene, nullptr);
}

}  // namespace
