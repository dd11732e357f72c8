// The Bomb scene beside the Classic one: what it does differently on creation, in the
// tray and at the end of a game, that each mode keeps its own record, best score and
// dragging touch, and how the menu, the dialogs and the video's outcome reach it.
#include <cstring>

#include "SceneTestFixture.h"
#include "scenes/bomb/LumoBombSence.h"
#include "ui/LumoMainMenuSence.h"
#include "ui/LumoPauseSence.h"
#include "ui/ShipinLayer.h"

namespace {

using scene_test::kSingle;

// Runs the fixture's board helpers on a Bomb scene, and adds ways to press a named button and to
// compare saved records byte by byte.
class BombSceneTest : public BoardSceneFixture<LumoBombSence> {
protected:
    // Searches depth first and returns the first match, or nullptr when no descendant has the
    // name. The node passed in is not tested itself, so a scene or a layer can be the starting
    // point.
    static engine::ui::Widget* findWidget(engine::Node* node, const std::string& name) {
        for (engine::Node* child : node->children()) {
            if (auto* root = dynamic_cast<engine::ui::Widget*>(child)) {
                if (engine::ui::Widget* found = root->find(name)) return found;
            }
            // Also goes down through children that are not widgets, since a widget may hang below
            // a plain node, where the find() above is never called.
            if (engine::ui::Widget* found = findWidget(child, name)) return found;
        }
        return nullptr;
    }
    // Presses and lets go through the stage, the way a finger would, so the button's own touch
    // handling runs. The ASSERT leaves only this helper when the name is not found; the calling
    // test carries on.
    static void tapWidget(engine::Node* node, const std::string& name) {
        engine::ui::Widget* button = findWidget(node, name);
        ASSERT_NE(button, nullptr) << name;
        const engine::Size2 size = button->contentSize();
        // The middle in the button's own coordinates, turned into world coordinates: a button of
        // 100 by 40 is touched at its local point (50, 20).
        const engine::Vec2 centre = button->toWorld({size.width * 0.5f, size.height * 0.5f});
        engine::Stage::shared().touchDesign(engine::TouchPhase::Began, 0, centre);
        engine::Stage::shared().touchDesign(engine::TouchPhase::Ended, 0, centre);
    }
    // Gives the raw memory of a record, for comparing whole records without naming their fields.
    // Record must be trivially copyable, because memcpy reads it. Padding bytes, if a record has
    // them, take part in the comparison too.
    template <class Record>
    static std::vector<unsigned char> bytesOf(const Record& record) {
        std::vector<unsigned char> bytes(sizeof record);
        std::memcpy(bytes.data(), &record, sizeof record);
        return bytes;
    }
};

TEST_F(BombSceneTest, AFreshSceneShowsTheBombBestAndAsksForNoVideo) {
    engine::FakeJava& java = useJavaWithVideo(false);
    launch();
    // The two best scores differ so that the label checked below shows which one was read: 4321 is
    // the Bomb best, 1111 would be the Classic one.
    GameManage::shared().playerData.maxScore = 1111;
    GameManage::shared().playerData.bombMaxScore = 4321;
    // Drops what launching recorded, so the counts below cover the creation of the scene alone.
    java.takeCalls();
    openScene();

    EXPECT_EQ(gEnvObj().bombScene, scene);
    EXPECT_EQ(gEnvObj().classicScene, nullptr);
    // The index runs row by row: with 10 columns, 37 is row 3, column 7.
    for (int i = 0; i < kBoardCells; ++i) {
        ASSERT_NE(scene->tileAt(i / kBoardCols, i % kBoardCols), nullptr);
        const BoardCell& c = scene->boardCells()[static_cast<std::size_t>(i)];
        EXPECT_TRUE(!c.occupied && !c.bomb && c.colour == -1);
    }
    EXPECT_EQ(scene->curScoreLabel->text(), "0");
    EXPECT_EQ(scene->bestScoreLabel->text(), "4321");
    EXPECT_EQ(scene->movesSinceBomb, 0);
    const std::vector<std::string> calls = java.takeCalls();
    EXPECT_EQ(count(calls, "prepareFullAd ()V"), 1);
    EXPECT_EQ(count(calls, "loadRewardAd ()V"), 0) << "the Bomb game only asks whether a video is ready";
    // The default of -1 tells a stored 0 from a key that was never written: the Bomb flag has been
    // reset to 0, while the Classic key is still absent.
    EXPECT_EQ(engine::SettingsStore::shared().getInt("hasShowBombShipin", -1), 0);
    EXPECT_EQ(engine::SettingsStore::shared().getInt("hasShowShipin", -1), -1);
    ASSERT_EQ(scene->tray.size(), 3u);
    for (const LumoPendingPoint* piece : scene->tray) EXPECT_FLOAT_EQ(piece->scale(), 0.6f);

    // The back button sits 3 units higher than in the Classic scene; the pause button does not.
    EXPECT_FLOAT_EQ(findWidget(scene, "btnprev")->y(), 13.0f);
    EXPECT_FLOAT_EQ(findWidget(scene, "btnreplay")->y(), 10.0f);
}

TEST_F(BombSceneTest, ABornPieceEntersAtItsRestingScale) {
    launch();
    openScene();
    deal(kSingle, kSingle, kSingle);
    drag(0, 5, 5);
    ASSERT_EQ(scene->tray.size(), 3u);
    // The placed piece left slot 0, the other two moved up, and slot 2 holds the new one. It is
    // checked before the wait below, so 0.52 is the scale it enters with and not one it has shrunk
    // to.
    EXPECT_FLOAT_EQ(scene->tray[2]->scale(), 0.52f);
    EXPECT_FLOAT_EQ(scene->tray[0]->scale(), 0.6f) << "a dealt piece still shrinks on its way";
    seconds(0.3f);
    for (const LumoPendingPoint* piece : scene->tray) EXPECT_FLOAT_EQ(piece->scale(), 0.52f);
}

TEST_F(BombSceneTest, TheDragUsesTheBombScenesOwnTouch) {
    launch();
    // activeTouchId() hands out a reference to a value that belongs to the class, not to one
    // scene, so a leftover id outlives its drag. If the two modes shared it, finger 4 below could
    // be taken for a second finger beside 9 and lift nothing.
    LumoClassicSence::activeTouchId() = 9;  // a Classic drag that never ended
    openScene();
    deal(kSingle, kSingle, kSingle);
    pickUp(0, 4);
    ASSERT_NE(scene->selectedPiece, nullptr);
    EXPECT_EQ(LumoBombSence::activeTouchId(), 4);
    EXPECT_EQ(LumoClassicSence::activeTouchId(), 9);
    moveAnchorToCell(2, 2, 4);
    release(4);
    EXPECT_TRUE(cell(2, 2).occupied);
    // -1 means that no touch is dragging. Letting go resets the Bomb id and must leave the 9
    // alone.
    EXPECT_EQ(LumoBombSence::activeTouchId(), -1);
    EXPECT_EQ(LumoClassicSence::activeTouchId(), 9);
}

TEST_F(BombSceneTest, TheEndOfGameTestDoesNothingWhileInputIsLocked) {
    // With a video ready, a dead end leads to the continue offer, which is what the last check of
    // this test looks for.
    useJavaWithVideo(true);
    launch();
    openScene();
    // No two free cells touch side by side, so none of the squares dealt below fits and the
    // unlocked test is bound to find a dead end.
    drawBoard({"#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#",
               "#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#"});
    deal(scene_test::kSquare2, scene_test::kSquare2, scene_test::kSquare3);
    scene->isBusy = true;  // an explosion has locked input
    scene->checkGameOver();
    // Longer than the 1.0 s between finding a dead end and acting on it, so an offer that was
    // wrongly scheduled would have appeared by now.
    seconds(1.5f);
    for (const LumoPendingPoint* piece : scene->tray) EXPECT_EQ(tileOpacity(piece), 255);
    EXPECT_TRUE(childrenAt<ShipinLayer>(6000).empty());

    scene->isBusy = false;
    scene->checkGameOver();
    // The dimming happens within the call, while the offer needs the wait that follows.
    for (const LumoPendingPoint* piece : scene->tray) EXPECT_EQ(tileOpacity(piece), 100);
    seconds(1.1f);
    EXPECT_EQ(childrenAt<ShipinLayer>(6000).size(), 1u);
}

TEST_F(BombSceneTest, EachModeResumesItsOwnRecordAndLeavesTheOtherAlone) {
    launch();
    // Both records are filled before a scene opens, because a scene resumes its game when it is
    // created. The two boards share no occupied cell, so a mix-up shows at once.
    MatrixData classic = MatrixData::initial();
    classic.cells[0] = 2;
    classic.score = 70;
    GameManage::shared().playerMatrixData = classic;
    BombMatrixData bomb;
    // Index 99 is row 9, column 9 (9 * 10 + 9), and index 50 is row 5, column 0.
    bomb.cells[99] = {kBombColour, 1, 4};
    bomb.cells[50] = {5, 0, 0};
    bomb.score = 90;
    bomb.movesSinceBomb = 2;
    GameManage::shared().playerBombMatrixData = bomb;
    GameManage::saveData();

    openScene();
    EXPECT_EQ(scene->score(), 90);
    EXPECT_EQ(scene->movesSinceBomb, 2);
    EXPECT_TRUE(cell(9, 9).bomb);
    EXPECT_FALSE(cell(0, 0).occupied) << "the Classic board is not the Bomb one";
    deal(kSingle, kSingle, kSingle);
    drag(0, 2, 2);
    // The single tile earns 10 points, so 90 becomes 100. The record already holds the new score
    // after the drop, with no save asked for here.
    EXPECT_EQ(GameManage::shared().playerBombMatrixData.score, 100);
    EXPECT_EQ(bytesOf(GameManage::shared().playerMatrixData), bytesOf(classic));

    // The Classic scene, created now, resumes the Classic game.
    const BombMatrixData bombSaved = GameManage::shared().playerBombMatrixData;
    engine::Scene* holder = engine::Scene::create();
    LumoClassicSence* classicScene = LumoClassicSence::create();
    holder->addChild(classicScene);
    engine::Stage::shared().runScene(holder);
    // The Bomb scene goes away with the scene that held it, so the fixture's pointer is cleared
    // before the next frame can leave it dangling.
    scene = nullptr;
    frames(1);
    EXPECT_EQ(classicScene->score(), 70);
    EXPECT_TRUE(classicScene->boardState().at(0, 0).occupied);
    EXPECT_FALSE(classicScene->boardState().at(9, 9).occupied);
    EXPECT_EQ(bytesOf(GameManage::shared().playerBombMatrixData), bytesOf(bombSaved));
}

TEST_F(BombSceneTest, TheEndRaisesTheBestBombScoreOnly) {
    // bestAfter is the larger of the other two values: 800 against 500 gives 800, and 300 against
    // 500 leaves 500.
    struct Case {
        int score, bestBefore, bestAfter;
    };
    launch();
    GameManage::shared().playerData.maxScore = 9000;
    // An occupied cell makes this a Classic game in progress, which the end of a Bomb game must
    // not discard.
    GameManage::shared().playerMatrixData.cells[3] = 1;  // a saved Classic game
    GameManage::saveData();
    const MatrixData classic = GameManage::shared().playerMatrixData;
    for (const Case& c : {Case{800, 500, 800}, Case{300, 500, 500}}) {
        SCOPED_TRACE(c.score);
        GameManage::shared().playerData.bombMaxScore = c.bestBefore;
        openScene();
        deal(kSingle, kSingle, kSingle);
        drag(0, 0, 0);
        // Makes sure that there is a saved Bomb game to lose; otherwise the check after the end
        // would pass without proving anything.
        ASSERT_TRUE(GameManage::validBombMatrixData());
        // Set after the drop, because the drop adds points of its own. Calling showGameOver()
        // directly then skips the search for a dead end and its wait.
        scene->setScore(c.score);
        scene->showGameOver();
        EXPECT_EQ(GameManage::shared().TotalScore, c.score);
        EXPECT_EQ(GameManage::shared().playerData.bombMaxScore, c.bestAfter);
        // The player data must be on disk when the call returns, identical to the copy in memory,
        // and not just raised in memory.
        EXPECT_EQ(storeOnDisk().getBytes("data"), bytesOf(GameManage::shared().playerData));
        EXPECT_EQ(GameManage::shared().playerData.maxScore, 9000);
        EXPECT_FALSE(GameManage::validBombMatrixData());
        EXPECT_EQ(bytesOf(GameManage::shared().playerMatrixData), bytesOf(classic));
    }
}

TEST_F(BombSceneTest, TheMenusBombButtonFadesToANewBombScene) {
    launch();
    engine::Stage& stage = engine::Stage::shared();
    ASSERT_NE(stage.runningScene(), nullptr);
    tapWidget(stage.runningScene(), "btnplay_bomb");
    EXPECT_TRUE(GameManage::shared().bBombLayer);
    // While the fade runs, the new scene is reachable through nextScene() only. The assertion
    // keeps the lines below from following a null pointer.
    ASSERT_TRUE(stage.inTransition());
    ASSERT_EQ(stage.nextScene()->children().size(), 1u);
    auto* bomb = dynamic_cast<LumoBombSence*>(stage.nextScene()->children()[0]);
    ASSERT_NE(bomb, nullptr);
    // The Bomb scene registers itself on creation, so it is already the registered one while the
    // menu is still fading out.
    EXPECT_EQ(gEnvObj().bombScene, bomb);
    frames(22);  // 0.36 s
    EXPECT_FALSE(stage.inTransition());
    EXPECT_EQ(stage.runningScene()->children()[0], bomb);
}

TEST_F(BombSceneTest, ThePauseDialogRestartsTheBombSceneItIsOnWhicheverModeTheMenuChoseLast) {
    launch();
    openScene();
    deal(kSingle, kSingle, kSingle);
    drag(0, 4, 4);
    // A value other than 0, so that the 0 at the end can only come from the restart.
    scene->movesSinceBomb = 3;
    GameManage::shared().bBombLayer = false;  // the menu's mode has no say: the dialog asks its own scene
    LumoPauseSence* pause = LumoPauseSence::create();
    scene->addChild(pause, 1000);
    // The handler is called directly, without a sender. The dialog has to be on the scene by then,
    // since that is the scene it restarts.
    pause->onBtnRestart(nullptr, engine::ui::TouchEvent::Ended);
    EXPECT_TRUE(cell(4, 4).occupied);  // a quarter of a second later
    seconds(0.3f);
    EXPECT_FALSE(cell(4, 4).occupied);
    EXPECT_EQ(scene->score(), 0);
    EXPECT_EQ(scene->movesSinceBomb, 0);
    EXPECT_FALSE(GameManage::validBombMatrixData());
}

TEST_F(BombSceneTest, AVideoClosedWithoutItsRewardEndsTheBombGame) {
    launch();
    openScene();
    // Empties the list of sounds, so that the count below belongs to the end of the game.
    takeSounds();
    GameManage::doRewardClose();
    EXPECT_EQ(count(takeSounds(), "GameOver.mp3"), 1);
    // No time passes between the call and these checks: the end starts at once, without the 1.0 s
    // wait that follows a dead end.
    EXPECT_TRUE(scene->isBusy);
    EXPECT_NE(scene->childByTag(LumoBoardScene::kEndBannerTag), nullptr);
}

TEST_F(BombSceneTest, OnlyTheSceneThatIsRegisteredClearsTheRegistration) {
    launch();
    EXPECT_EQ(gEnvObj().bombScene, openScene());
    // The second scene is created while the first still exists, so it registers before the first
    // is destroyed. If the first cleared the registration without checking whose it was, the
    // pointer to the second would be lost.
    LumoBombSence* second = openScene();
    frames(1);  // the first scene is dropped
    EXPECT_EQ(gEnvObj().bombScene, second);
    engine::Stage::shared().runScene(engine::Scene::create());
    frames(1);
    // The second scene has been dropped as well, so the fixture must not keep its address.
    scene = nullptr;
    EXPECT_EQ(gEnvObj().bombScene, nullptr);
}

}  // namespace
