// What a host learns of the game through its front door: the screen and dialogs shown, and
// the tray slots and the lifted piece that keyboard play works with.
#include "SceneTestFixture.h"
#include "app/GameFace.h"
#include "core/GameScreens.h"
#include "scenes/bomb/LumoBombSence.h"

namespace {

// Plays real scenes and checks that GameFace's static answers agree with the state of the scene
// itself. Each test launches first and then opens a board, because straight after launch the main
// menu is showing and there is no board layer. Points are compared in world coordinates, the space
// in which GameFace gives them, so a point local to a node goes through toWorld before the
// comparison.
class GameFaceTest : public SceneTestFixture {
protected:
    static engine::Vec2 worldCentre(const engine::Node& node) {
        const engine::Size2 size = node.contentSize();
        return node.toWorld({size.width * 0.5f, size.height * 0.5f});
    }
};

TEST_F(GameFaceTest, TheScreenAndItsDialogsAsAHostSeesThem) {
    launch();
    EXPECT_EQ(GameFace::screenShown(), GameFace::Screen::MainMenu);
    EXPECT_FALSE(GameFace::boardTakesPlay());
    EXPECT_EQ(GameFace::boardLayer(), nullptr);

    openScene();
    EXPECT_EQ(GameFace::screenShown(), GameFace::Screen::Classic);
    EXPECT_EQ(GameFace::dialogsOpen(), 0);
    EXPECT_TRUE(GameFace::boardTakesPlay());
    EXPECT_EQ(GameFace::boardLayer(), scene);

    scene->addChild(GameScreens::make(GameScreens::makers().pauseDialog), 1000);
    EXPECT_EQ(GameFace::dialogsOpen(), 1);
    EXPECT_FALSE(GameFace::boardTakesPlay()) << "a dialog takes the input";
    EXPECT_STREQ(GameFace::topDialogName(), "LumoPauseSence");
    EXPECT_FALSE(GameFace::pressShownButton("btnprev")) << "the game's own button is under the dialog";
    EXPECT_TRUE(GameFace::pressShownButton("btnplay"));  // Resume
    EXPECT_EQ(GameFace::dialogsOpen(), 0);
    EXPECT_EQ(GameFace::topDialogName(), nullptr);

    engine::Stage::shared().fadeToScene(engine::Scene::create(), 0.3f);
    EXPECT_EQ(GameFace::screenShown(), GameFace::Screen::Transition);
    EXPECT_EQ(GameFace::boardLayer(), nullptr);
    // The fade hands the stage to a new, empty scene, so the fixture's pointer to the board is
    // cleared and cannot be used after this.
    scene = nullptr;
}

TEST_F(GameFaceTest, TraySlotsFollowThePiecesAsTheTrayClosesUp) {
    launch();
    openScene();
    deal(scene_test::kSingle, scene_test::kSingle, scene_test::kSingle);
    const auto expectSlotsAsTray = [this](const char* when) {
        for (int slot = 0; slot < 3; ++slot) {
            const std::optional<engine::Vec2> at = GameFace::trayPiecePoint(slot);
            ASSERT_TRUE(at.has_value()) << when << " slot " << slot;
            EXPECT_EQ(*at, scene->toWorld(scene->tray[static_cast<std::size_t>(slot)]->touchRect.centre()))
                << when << " slot " << slot;
        }
    };
    expectSlotsAsTray("dealt");
    EXPECT_FALSE(GameFace::liftedAnchor(0).has_value()) << "nothing lifted yet";
    EXPECT_EQ(GameFace::cellPoint(2, 3), scene->getPointByRowCol(2, 3));

    // Remembered by address, so that the check after the move shows this same piece has gone from
    // index 1 to index 0.
    const LumoPendingPoint* middle = scene->tray[1];
    drag(0, 5, 5);
    seconds(0.5f);
    ASSERT_EQ(scene->tray[0], middle) << "the tray closes up to the left";
    // All three slots must have a point again, so the place freed by the move has been refilled as
    // well.
    expectSlotsAsTray("after a move");

    pickUp(0);
    ASSERT_EQ(scene->selectedPiece, middle);
    EXPECT_EQ(GameFace::liftedAnchor(0), worldCentre(*middle->anchorTile));
    EXPECT_FALSE(GameFace::liftedAnchor(1).has_value()) << "only the lifted piece's slot";
    release();
}

// The template argument makes openScene open the bomb board; in GameFaceTest it opens the classic
// one.
class BombFaceTest : public BoardSceneFixture<LumoBombSence> {};

TEST_F(BombFaceTest, TheBombSceneIsAGameScreen) {
    launch();
    openScene();
    EXPECT_EQ(GameFace::screenShown(), GameFace::Screen::Bomb);
    EXPECT_TRUE(GameFace::boardTakesPlay());
}

}  // namespace
