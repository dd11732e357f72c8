// The end of a game: the end-of-game test and its hint, the continue offer, the reward
// clearing and the end-of-game sequence.
#include <cstring>

#include "SceneTestFixture.h"
#include "engine/puppet.h"
#include "ui/LumoEndSence.h"
#include "ui/ShipinLayer.h"

namespace {

using scene_test::Picture;

// No two free cells side by side: only a single tile fits.
constexpr Picture kChequered = {"#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.",
                                ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#"};
// Row 0 lacks only its last cell; below it no two free cells touch.
constexpr Picture kNearlyFullRowZero = {"#########.", ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.",
                                        ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#"};

// Starts each test on an open Classic scene with a choice of whether a video is ready, and reads
// the hints in the tray and the calls made to the Java side.
class ClassicGameOverTest : public SceneTestFixture {
protected:
    // The fake Java side is set up before launching, so its answer about the video is in place
    // from the start. Sounds and calls are emptied last, so a test counts from the open scene
    // onwards.
    void start(bool videoReady) {
        java = &useJavaWithVideo(videoReady);
        launch();
        openScene();
        takeSounds();
        java->takeCalls();
    }
    // In slot order: 255 is a piece shown in full, 100 one dimmed because it fits nowhere.
    [[nodiscard]] std::vector<int> trayOpacities() const {
        std::vector<int> out;
        for (const LumoPendingPoint* piece : scene->tray) out.push_back(tileOpacity(piece));
        return out;
    }
    [[nodiscard]] int javaCalls(const std::string& name) const {
        int n = 0;
        // A recorded call is the method name, a space and its signature, as in "loadRewardAd ()V".
        // Searching at position 0 for the name with its space keeps a longer name with the same
        // beginning from being counted.
        for (const std::string& call : java->calls()) n += call.rfind(name + " ", 0) == 0 ? 1 : 0;
        return n;
    }
    /// Every cell of the board occupied, the cross of rows 3-4 and columns 3-5 included.
    void fillBoard() {
        for (int i = 0; i < kBoardCells; ++i) fill(i / kBoardCols, i % kBoardCols, 4);
    }

    // Points to the fake that the fixture set up; it is null until start() has run and is not
    // owned here.
    engine::FakeJava* java = nullptr;
};

TEST_F(ClassicGameOverTest, APieceThatFitsNowhereIsDimmedAndPlayGoesOn) {
    start(false);
    drawBoard(kChequered);
    deal(scene_test::kSquare3, scene_test::kSingle, scene_test::kBar2Lying);
    scene->checkGameOver();
    // The single tile finds a free cell, while the square and the bar of two need free neighbours.
    // One piece that fits is enough to keep the game going.
    EXPECT_EQ(trayOpacities(), (std::vector<int>{100, 255, 100}));
    EXPECT_FALSE(scene->isBusy);
    // Past the 1.0 s after which a dead end would be acted on.
    seconds(1.2f);
    EXPECT_TRUE(takeSounds().empty()) << "no end while a piece fits";
    EXPECT_TRUE(childrenAt<ShipinLayer>(6000).empty());

    // A dimmed piece can still be lifted; once it fits again it is shown in full.
    drawBoard({"..........", "..........", "..........", "..........", "..........", "..........",
               "..........", "..........", "..........", ".........."});
    // The hint is worked out afresh on each run, so the same call that dims a piece also restores
    // it.
    scene->checkGameOver();
    EXPECT_EQ(trayOpacities(), (std::vector<int>{255, 255, 255}));
}

TEST_F(ClassicGameOverTest, ATestFindingNoMoveDuringADragSendsThePieceHome) {
    start(false);
    drawBoard(kChequered);
    deal(scene_test::kSquare2, scene_test::kSquare2, scene_test::kSquare3);
    pickUp(0, 5);
    LumoPendingPoint* lifted = scene->selectedPiece;
    // The test runs a moment after a move, 0.4 s when no line was cleared, so the player may
    // already be holding the next piece when it locks input.
    scene->checkGameOver();  // the test of the previous move comes due now
    ASSERT_TRUE(scene->isBusy);
    // The locked scene gives up the piece at the next movement of the finger, without waiting for
    // the release.
    moveAnchorToCell(1, 1, 5);
    EXPECT_EQ(scene->selectedPiece, nullptr);
    EXPECT_EQ(LumoClassicSence::activeTouchId(), 5) << "the touch stays until it ends";
    release(5);
    EXPECT_EQ(LumoClassicSence::activeTouchId(), -1);
    seconds(0.25f);
    expectAt(lifted, lifted->homePos);

    pickUp(1);
    EXPECT_EQ(scene->selectedPiece, nullptr) << "nothing is picked up while input is locked";
}

// Drops a single tile and states when the test follows. At 60 frames a second, 0.4 s is 24 frames
// and 0.8 s is 48.
struct TestTimingCase {
    const char* name;
    Picture board;
    int row, col;   // where the single tile goes
    int testFrame;  // the frame after the drop in which the end-of-game test has run
};
void PrintTo(const TestTimingCase& c, std::ostream* os) {
    *os << c.name;
}

class ClassicTestTimingTest : public ClassicGameOverTest,
                              public ::testing::WithParamInterface<TestTimingCase> {};

TEST_P(ClassicTestTimingTest, TheTestRunsLaterAfterAClearing) {
    const TestTimingCase& c = GetParam();
    start(false);
    drawBoard(c.board);
    deal(scene_test::kSingle, scene_test::kSquare3, scene_test::kSquare3);
    drag(0, c.row, c.col);
    // The placed tile has left slot 0, so both big squares have moved up to slots 0 and 1. The new
    // piece in slot 2 is left out of the checks, since its shape is not chosen here and it may
    // fit.
    ASSERT_EQ(scene->tray[0]->shape->group, scene_test::kSquare3.first);
    // Stops two frames before the test is due, then goes to one frame after it: for 24 that is
    // frame 22, then frame 25.
    frames(c.testFrame - 2);
    EXPECT_EQ(tileOpacity(scene->tray[0]), 255) << "not tested yet";
    frames(3);
    EXPECT_EQ(tileOpacity(scene->tray[0]), 100);
    EXPECT_EQ(tileOpacity(scene->tray[1]), 100);
}

// On the chequered board the tile at (0, 1) completes no line. On the other board (0, 9) completes
// row 0, which is cleared; the big squares still find no room, because the rows below stay
// chequered.
INSTANTIATE_TEST_SUITE_P(Moves, ClassicTestTimingTest,
                         ::testing::Values(TestTimingCase{"no_line_0_4_s", kChequered, 0, 1, 24},
                                           TestTimingCase{"line_0_8_s", kNearlyFullRowZero, 0, 9, 48}),
                         [](const ::testing::TestParamInfo<TestTimingCase>& info) {
                             return std::string(info.param.name);
                         });

// The best score after the game is the larger of the two, and a tie leaves it as it was.
struct BestScoreCase {
    int score;
    int bestBefore;
    int bestAfter;
};

class ClassicEndSequenceTest : public ClassicGameOverTest,
                               public ::testing::WithParamInterface<BestScoreCase> {};

TEST_P(ClassicEndSequenceTest, DeadEndWithoutVideoResetsTheRecordAndShowsTheDialog) {
    const BestScoreCase& c = GetParam();
    start(false);
    GameManage::shared().playerData.maxScore = c.bestBefore;
    drawBoard(kChequered);
    deal(scene_test::kSquare2, scene_test::kSquare2, scene_test::kSquare3);
    scene->setScore(c.score);
    // Saved with its score, so that there is a game on record to discard; the assertion below
    // confirms it before the end is provoked.
    scene->saveMatrixData();
    ASSERT_TRUE(GameManage::validMatrixData());
    // Saving and dealing may have reached the Java side, so the list is emptied and the counts
    // below belong to the end of the game.
    java->takeCalls();

    scene->checkGameOver();
    EXPECT_TRUE(scene->isBusy);
    EXPECT_EQ(trayOpacities(), (std::vector<int>{100, 100, 100}));
    seconds(0.9f);
    EXPECT_TRUE(takeSounds().empty()) << "the decision waits 1.0 s";
    // This makes 1.1 s since the dead end, so the decision has fallen and the banner has been
    // moving for about 0.1 s.
    seconds(0.2f);

    EXPECT_EQ(takeSounds(), (std::vector<std::string>{"GameOver.mp3"}));
    EXPECT_TRUE(scene->isBusy);
    EXPECT_FALSE(GameManage::validMatrixData()) << "the saved game is discarded";
    // Read back from the disk, because a record reset in memory alone would bring the finished
    // game back at the next start. The size is checked before the bytes are copied into a record.
    const auto stored = storeOnDisk().getBytes("matrixdata");
    ASSERT_EQ(stored.size(), sizeof(MatrixData));
    MatrixData onDisk{};
    std::memcpy(&onDisk, stored.data(), sizeof onDisk);
    EXPECT_EQ(onDisk.score, 0);
    EXPECT_EQ(onDisk.cells[0], -1);
    EXPECT_EQ(GameManage::shared().TotalScore, c.score);
    EXPECT_EQ(GameManage::shared().playerData.maxScore, c.bestAfter);
    // The scene asks once whether a video is ready, and goes on to the end because the answer is
    // no.
    EXPECT_EQ(javaCalls("isVideoAdLoaded"), 1);

    const auto banner = scene->childByTag(LumoClassicSence::kEndBannerTag);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->order(), 40);
    EXPECT_FLOAT_EQ(banner->scale(), 0.6f);
    seconds(1.9f);  // the banner has been under way for 0.1 s already
    EXPECT_EQ(javaCalls("showFullAd"), 0);
    EXPECT_TRUE(childrenAt<LumoEndSence>(1000).empty());
    // The banner is now about 2.15 s old, and at 2.0 s the interstitial had not been asked for, so
    // it falls in between. The banner then rests at 1.15 times the height of 1280, which is 1472
    // and above the top edge.
    seconds(0.15f);
    EXPECT_EQ(javaCalls("showFullAd"), 1) << "the interstitial once the banner has left";
    expectAt(banner, {360.0f, 1280.0f * 1.15f});
    // The dialog follows the interstitial by a moment and is not yet there when the banner leaves.
    seconds(0.4f);
    EXPECT_EQ(childrenAt<LumoEndSence>(1000).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BestScores, ClassicEndSequenceTest,
                         ::testing::Values(BestScoreCase{500, 300, 500}, BestScoreCase{200, 300, 300},
                                           BestScoreCase{300, 300, 300}));

TEST_F(ClassicGameOverTest, TheOfferIsMadeOncePerGameAndRestartMakesItAgain) {
    start(true);
    drawBoard(kChequered);
    deal(scene_test::kSquare2, scene_test::kSquare2, scene_test::kSquare3);
    scene->checkGameOver();
    seconds(1.1f);
    ASSERT_EQ(childrenAt<ShipinLayer>(6000).size(), 1u);
    // Input is unlocked again while the offer is up, unlike after a game over, where it stays
    // locked.
    EXPECT_FALSE(scene->isBusy);
    EXPECT_TRUE(scene->hasShownVideo);
    EXPECT_EQ(storeOnDisk().getInt("hasShowShipin", 0), 1) << "kept even if the app stops now";
    EXPECT_EQ(count(takeSounds(), "GameOver.mp3"), 0);

    // The first offer is taken away, so that one found later would have to be a second one.
    for (ShipinLayer* offer : childrenAt<ShipinLayer>(6000)) scene->removeChild(offer);
    // The video is still ready, so it is the remembered offer that makes this dead end final.
    scene->checkGameOver();
    seconds(1.1f);
    EXPECT_TRUE(childrenAt<ShipinLayer>(6000).empty()) << "a second dead end ends the game";
    EXPECT_EQ(count(takeSounds(), "GameOver.mp3"), 1);

    // A restart has to reset the flag in the scene and the one in the settings, and take away the
    // banner of the end that was under way.
    scene->restart();
    EXPECT_FALSE(scene->hasShownVideo);
    EXPECT_EQ(engine::SettingsStore::shared().getInt("hasShowShipin", -1), 0);
    EXPECT_EQ(scene->childByTag(LumoClassicSence::kEndBannerTag), nullptr);
    // The restart has emptied the board, so the dead end is built again for the new game.
    drawBoard(kChequered);
    deal(scene_test::kSquare2, scene_test::kSquare2, scene_test::kSquare3);
    scene->checkGameOver();
    seconds(1.1f);
    EXPECT_EQ(childrenAt<ShipinLayer>(6000).size(), 1u);
}

TEST_F(ClassicGameOverTest, ARestartCancelsTheDecisionOfTheLastGame) {
    start(false);
    drawBoard(kChequered);
    deal(scene_test::kSquare2, scene_test::kSquare2, scene_test::kSquare3);
    scene->checkGameOver();
    // Halfway through the 1.0 s wait, with the decision still pending.
    seconds(0.5f);
    scene->restart();  // e.g. from the pause dialog during the wait
    takeSounds();
    // Together 1.5 s since the dead end. A decision that survived the restart would have ended the
    // new game by now.
    seconds(1.0f);
    EXPECT_EQ(count(takeSounds(), "GameOver.mp3"), 0);
    EXPECT_FALSE(scene->isBusy);
}

struct RewardCase {
    const char* name;
    Picture board;
    Picture after;
};
void PrintTo(const RewardCase& c, std::ostream* os) {
    *os << c.name;
}

class ClassicRewardTest : public ClassicGameOverTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(ClassicRewardTest, TheRewardClearsTheOccupiedCellsOfTheCrossOnly) {
    const RewardCase& c = GetParam();
    start(true);
    drawBoard(c.board);
    deal(scene_test::kSquare3, scene_test::kSquare3, scene_test::kSquare3);
    scene->setScore(1234);
    takeSounds();
    // Counted before the reward empties the cells, since one explosion is expected for each tile
    // that goes. A cell lying in both a row and a column of the cross counts once.
    const int crossTiles = [&] {
        int n = 0;
        for (int row = 0; row < kBoardRows; ++row) {
            for (int col = 0; col < kBoardCols; ++col) {
                n += LumoBoardScene::inRewardCross(row, col) && cell(row, col).occupied ? 1 : 0;
            }
        }
        return n;
    }();

    GameManage::doReward();  // the video closed after its reward
    pickUp(1);               // a piece lifted meanwhile was never placed: it earns nothing
    seconds(0.3f);
    EXPECT_EQ(occupancy(), picture(c.board)) << "the clearing waits 0.5 s";
    // Brings the total to the 0.5 s at which the cells are cleared.
    seconds(0.2f);
    EXPECT_EQ(occupancy(), picture(c.after));
    // One sound for the whole clearing, even when the cross was empty and no tile exploded.
    EXPECT_EQ(count(takeSounds(), "Explode.mp3"), 1);
    EXPECT_EQ(static_cast<int>(childrenAt<engine::Puppet>(1000).size()), crossTiles);
    // The reward makes room but gives no points: the score stays at 1234 and no label with earned
    // points appears.
    EXPECT_EQ(scene->score(), 1234);
    EXPECT_TRUE(childrenAt<engine::ui::DigitLabel>(350).empty());
}

// The full board loses 44 tiles: 20 in rows 3 and 4, 30 in columns 3 to 5, less the 6 in both. The
// second case loses none. The scattered one loses 6, at (0, 4), (3, 1), (3, 9), (4, 4), (6, 5) and
// (9, 3), and keeps (8, 2), which lies just beside the cross.
INSTANTIATE_TEST_SUITE_P(
    Boards, ClassicRewardTest,
    ::testing::Values(RewardCase{"full_board",
                                 {"##########", "##########", "##########", "##########", "##########",
                                  "##########", "##########", "##########", "##########", "##########"},
                                 {"###...####", "###...####", "###...####", "..........", "..........",
                                  "###...####", "###...####", "###...####", "###...####", "###...####"}},
                      RewardCase{"cross_already_empty",
                                 {"###...####", "###...####", "###...####", "..........", "..........",
                                  "###...####", "###...####", "###...####", "###...####", "###...####"},
                                 {"###...####", "###...####", "###...####", "..........", "..........",
                                  "###...####", "###...####", "###...####", "###...####", "###...####"}},
                      RewardCase{"scattered",
                                 {"#...#....#", "..........", "..........", ".#.......#", "....#.....",
                                  "..........", ".....#....", "..........", "..#.......", "#..#.....#"},
                                 {"#........#", "..........", "..........", "..........", "..........",
                                  "..........", "..........", "..........", "..#.......", "#........#"}}),
    [](const ::testing::TestParamInfo<RewardCase>& info) { return std::string(info.param.name); });

TEST_F(ClassicGameOverTest, AVideoClosedWithoutItsRewardEndsTheGame) {
    // A video is ready, yet closing one without its reward must end the game and not lead to
    // another offer.
    start(true);
    GameManage::doRewardClose();
    EXPECT_TRUE(scene->isBusy);
    EXPECT_EQ(count(takeSounds(), "GameOver.mp3"), 1);
    EXPECT_NE(scene->childByTag(LumoClassicSence::kEndBannerTag), nullptr);
}

}  // namespace
