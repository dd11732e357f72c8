// The bombs of the Bomb game: when one is drawn, how every bomb counts down with the moves
// that clear no line, how a cleared line takes one away, and what an explosion does: the
// sound, the shake and then the continue offer or the end; and the reward that clears
// every bomb.
#include <cstdlib>
#include <iterator>

#include "SceneTestFixture.h"
#include "core/GameContext.h"
#include "engine/puppet.h"
#include "model/GameRandom.h"
#include "scenes/bomb/LumoBombSence.h"
#include "ui/LumoEndSence.h"
#include "ui/ShipinLayer.h"

namespace {

using scene_test::kSingle;
using scene_test::Picture;

// Plays real moves in a LumoBombSence: a board is drawn, bombs are laid, a piece is dragged, and
// the stage clock is advanced to reach the delayed effects. A move without a line counts bombs
// down and may draw a new one; a count reaching 0 locks input, shakes the scene and then leads to
// one decision, offer or end. Sounds are collected by takeSounds, which also empties the list, so
// where it is called decides which moves a later count covers. Several tests step time to just
// before and just after a delay to pin down the order of events.
constexpr Picture kEmpty = {"..........", "..........", "..........", "..........", "..........",
                            "..........", "..........", "..........", "..........", ".........."};
// No two free cells side by side: only a single tile fits.
constexpr Picture kChequered = {"#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.",
                                ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#"};

// Shared base for the tests here, including the parameterised ones. Tests reach into the scene's
// counters and flags directly to set up positions that would take many moves to play.
class BombCountdownTest : public BoardSceneFixture<LumoBombSence> {
protected:
    // Video availability is set before the launch and the opening of the scene. The final
    // takeSounds discards what opening played, so the tests count only their own sounds.
    void start(bool videoReady = false) {
        useJavaWithVideo(videoReady);
        launch();
        openScene();
        takeSounds();
    }
    /// Turns (row, col) into an occupied bomb showing `count`.
    void bombAt(int row, int col, int count) {
        // The cell is filled first because a bomb sits on an occupied tile; layBomb then sets the
        // count without playing the moves that lead to it.
        fill(row, col, 3);
        layBomb(row, col, count);
    }
    /// One move with a single tile onto (row, col), from a tray of singles, and the time
    /// for its end-of-game test.
    void placeSingle(int row, int col) {
        // Dealing anew before each move makes slot 0 a known piece, whatever the scene dealt after
        // the last one.
        deal(kSingle, kSingle, kSingle);
        drag(0, row, col);
    }
    /// The bombs' cells, row-major.
    [[nodiscard]] std::vector<int> bombs() const {
        std::vector<int> found;
        for (int i = 0; i < kBoardCells; ++i) {
            if (scene->boardCells()[static_cast<std::size_t>(i)].bomb) found.push_back(i);
        }
        return found;
    }
    [[nodiscard]] int countOf(int row, int col) const { return cell(row, col).bombCount; }
    [[nodiscard]] LumoGameElement* tileOf(int i) const {
        // Reverses the row-major index: on ten columns, 44 is row 4, column 4.
        return scene->tileAt(i / kBoardCols, i % kBoardCols);
    }
    [[nodiscard]] const BoardCell& cellOf(int i) const {
        return scene->boardCells()[static_cast<std::size_t>(i)];
    }
};

TEST_F(BombCountdownTest, TheFirstBombComesAtTheFifthMoveWithoutALine) {
    start();
    // Rows 5 to 8 lack only their last cell, so a single there clears the row; row 0 takes
    // the moves without a line. Every second move clears a line, from the second on.
    drawBoard({"..........", "..........", "..........", "..........", "..........", "#########.",
               "#########.", "#########.", "#########.", ".........."});
    struct Move {
        int row, col;
        int movesSinceBomb;  // after the move
    };
    // Moves 1, 3, 5, 7 and 9 clear nothing and raise the counter; the fifth of them brings it to
    // 5, which draws a bomb and resets it to 0. Moves 2, 4, 6 and 8 clear a row and leave it as it
    // was.
    const Move moves[] = {{0, 0, 1}, {5, 9, 1}, {0, 2, 2}, {6, 9, 2}, {0, 4, 3},
                          {7, 9, 3}, {0, 6, 4}, {8, 9, 4}, {0, 8, 0}};
    for (std::size_t i = 0; i < std::size(moves); ++i) {
        SCOPED_TRACE("move " + std::to_string(i + 1));
        placeSingle(moves[i].row, moves[i].col);
        EXPECT_EQ(scene->movesSinceBomb, moves[i].movesSinceBomb);
        EXPECT_EQ(bombs().size(), i + 1 < std::size(moves) ? 0u : 1u);
    }
    // The bomb lies on a filled cell and shows 9 for the rest of the move that made it.
    const std::vector<int> made = bombs();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_TRUE(cellOf(made[0]).occupied);
    // The draw has to come after the countdown within a move; otherwise the new bomb would already
    // show 8 here.
    EXPECT_EQ(cellOf(made[0]).bombCount, 9);
    EXPECT_EQ(tileOf(made[0])->getCountLabel()->text(), "9");
    EXPECT_EQ(tileOf(made[0])->getBombArmature()->currentMovement(), "Animation1");
    EXPECT_EQ(tileOf(made[0])->order(), 10) << "drawn above the ordinary tiles";

    placeSingle(2, 0);
    EXPECT_EQ(cellOf(made[0]).bombCount, 8) << "counted from the next move without a line";
}

TEST_F(BombCountdownTest, EveryMoveWithoutALineCountsEveryBombAndALineMoveCountsNone) {
    start();
    drawBoard({"..........", "..........", "..........", "..........", "..........", "..........",
               "..........", "..........", "..........", "#########."});
    bombAt(0, 0, 5);
    bombAt(4, 7, 2);
    placeSingle(2, 2);
    EXPECT_EQ(countOf(0, 0), 4);
    EXPECT_EQ(countOf(4, 7), 1);
    EXPECT_EQ(scene->tileAt(4, 7)->getCountLabel()->text(), "1");
    // The bomb at (4, 7) stands at 1, so if a line move counted at all it would go off here.
    placeSingle(9, 9);  // completes row 9
    EXPECT_EQ(countOf(0, 0), 4);
    EXPECT_EQ(countOf(4, 7), 1);
    EXPECT_EQ(scene->movesSinceBomb, 1);
}

TEST_F(BombCountdownTest, ABombInACompletedLineGoesWithItAndNothingExplodes) {
    start();
    drawBoard({"..........", "..........", "..........", "..........", "..........", "..........",
               "..........", "..........", "..........", "#########."});
    // Both bombs would reach 0 if the countdown ran on this move. This one leaves with row 9, the
    // one at (0, 0) has to keep its 1.
    bombAt(9, 4, 1);  // one move from exploding
    bombAt(0, 0, 1);
    placeSingle(9, 9);
    const LumoGameElement* cleared = scene->tileAt(9, 4);
    EXPECT_FALSE(cell(9, 4).bomb || cell(9, 4).occupied);
    EXPECT_EQ(cleared->getBombArmature(), nullptr);
    EXPECT_EQ(cleared->getCountLabel(), nullptr);
    EXPECT_EQ(countOf(0, 0), 1) << "a line move counts no bomb down";
    const std::vector<std::string> sounds = takeSounds();
    // Two different sounds: Explode.mp3 goes with the cleared line, bomb.mp3 with a bomb going
    // off.
    EXPECT_EQ(count(sounds, "Explode.mp3"), 1);
    EXPECT_EQ(count(sounds, "bomb.mp3"), 0);
    EXPECT_FALSE(scene->isShaking());
    EXPECT_FALSE(scene->isBusy);
}

TEST_F(BombCountdownTest, ADrawTakesOneRandomFilledCellWithOneRandCall) {
    start();
    // Listed row by row, the order in which the draw has to index the filled cells. A random value
    // of 7 gives 7 % 5 = 2, the cell (5, 5).
    const std::pair<int, int> filled[] = {{0, 0}, {2, 3}, {5, 5}, {8, 8}, {9, 9}};
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        // Redrawn for each seed so that the bomb of the previous pass is gone and exactly one is
        // found.
        drawBoard({"#.........", "..........", "...#......", "..........", "..........", ".....#....",
                   "..........", "..........", "........#.", ".........#"});
        // Looks ahead at two numbers, then seeds again so that the draw receives the first. If the
        // next call afterwards yields the second, the draw consumed exactly one.
        GameRandom::seed(seed);
        const int first = GameRandom::next();
        const int second = GameRandom::next();
        GameRandom::seed(seed);
        scene->movesSinceBomb = 5;
        scene->randBomb();
        const auto [row, col] = filled[static_cast<std::size_t>(first) % std::size(filled)];
        ASSERT_EQ(bombs().size(), 1u);
        EXPECT_TRUE(cell(row, col).bomb);
        EXPECT_EQ(scene->movesSinceBomb, 0);
        EXPECT_EQ(GameRandom::next(), second) << "the draw takes one random number";
    }
}

TEST_F(BombCountdownTest, ABombChosenAgainStartsOverAtNine) {
    start();
    drawBoard(kEmpty);
    // With a single filled cell the draw has no other choice than the cell that already is a bomb.
    bombAt(3, 3, 2);  // the only filled cell
    scene->randBomb();
    ASSERT_EQ(bombs().size(), 1u);
    const LumoGameElement* again = scene->tileAt(3, 3);
    EXPECT_EQ(cell(3, 3).bombCount, 9);
    EXPECT_EQ(again->getCountLabel()->text(), "9");
    EXPECT_TRUE(again->getCountLabel()->visible());
    EXPECT_EQ(again->getBombArmature()->currentMovement(), "Animation1");
}

TEST_F(BombCountdownTest, ADrawOnAnEmptyBoardDrawsAgainAtTheNextMove) {
    start();
    drawBoard(kEmpty);
    scene->randBomb();
    EXPECT_TRUE(bombs().empty());
    // With nothing to turn into a bomb the counter is put at 4, not 0, so the next move without a
    // line makes it 5 and triggers another draw.
    EXPECT_EQ(scene->movesSinceBomb, 4);
}

// The first two flags are the situation, the last is the outcome: an offer needs a video that is
// ready and no earlier offer in this game.
struct ExplosionCase {
    const char* name;
    bool videoReady;
    bool offerMadeBefore;
    bool offer;  // else the game ends
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const ExplosionCase& c, std::ostream* os) {
    *os << c.name;
}

// The base is already a test fixture, so only WithParamInterface is added; TestWithParam would
// bring in a second Test base.
class BombExplosionTest : public BombCountdownTest, public ::testing::WithParamInterface<ExplosionCase> {};

TEST_P(BombExplosionTest, TheLastCountShakesTheSceneAndThenOffersOrEnds) {
    const ExplosionCase& c = GetParam();
    start(c.videoReady);
    // A low Bomb record and an unreachable general one: the game's end must raise the first to the
    // final score and leave the second alone.
    GameManage::shared().playerData.bombMaxScore = 10;
    GameManage::shared().playerData.maxScore = 99999;
    drawBoard(kEmpty);
    // From 4, three moves show 3, 2 and 1 and the fourth reaches 0. Four moves also keep the draw
    // counter below 5, so no second bomb appears.
    bombAt(5, 5, 4);
    scene->hasShownVideo = c.offerMadeBefore;
    LumoGameElement* bomb = scene->tileAt(5, 5);

    // 3 with the warning, 2, 1: no sound, the game goes on.
    const std::pair<int, const char*> countdown[] = {{3, "Animation2"}, {2, "Animation2"}, {1, "Animation2"}};
    int col = 0;
    for (const auto& [shown, movement] : countdown) {
        placeSingle(0, col);
        // Every other column of row 0, so the singles never complete a line; the loop leaves col
        // at 6 for the deciding move.
        col += 2;
        EXPECT_EQ(countOf(5, 5), shown);
        EXPECT_EQ(bomb->getBombArmature()->currentMovement(), movement);
    }
    EXPECT_EQ(count(takeSounds(), "bomb.mp3"), 0);
    seconds(0.5f);

    placeSingle(0, col);  // the count reaches 0
    EXPECT_EQ(count(takeSounds(), "bomb.mp3"), 1);
    EXPECT_EQ(bomb->getBombArmature()->currentMovement(), "Animation3");
    EXPECT_FALSE(bomb->getCountLabel()->visible());
    EXPECT_TRUE(cell(5, 5).bomb && cell(5, 5).occupied) << "the bomb stays where it went off";
    EXPECT_TRUE(scene->isBusy) << "input is locked at once";

    // Ten jolts of 0.04 s by fixed offsets; the scene ends where it started.
    const engine::Vec2 path[] = {{-8, -1}, {8, 1}, {-8, -1}, {8, 1}, {0, 0},
                                 {-8, -1}, {8, 1}, {-8, -1}, {8, 1}, {0, 0}};
    for (std::size_t i = 0; i < std::size(path); ++i) {
        SCOPED_TRACE("jolt " + std::to_string(i + 1));
        // Checked before each jolt, the tenth included, so a decision taken at any time before the
        // last step of the 0.4 s shake fails the test.
        EXPECT_TRUE(childrenAt<ShipinLayer>(6000).empty());
        EXPECT_EQ(count(takeSounds(), "GameOver.mp3"), 0);
        engine::Stage::shared().frame(0.04f);
        EXPECT_EQ(scene->position(), path[i]);
    }
    EXPECT_FALSE(scene->isShaking());
    // The loop emptied the list just before the tenth jolt, so these are the sounds of that last
    // step alone.
    const std::vector<std::string> sounds = takeSounds();
    EXPECT_EQ(childrenAt<ShipinLayer>(6000).size(), c.offer ? 1u : 0u) << "right as the shake ends";
    EXPECT_EQ(count(sounds, "GameOver.mp3"), c.offer ? 0 : 1);
    // The offer releases the input lock again, while the end of the game keeps it.
    EXPECT_EQ(scene->isBusy, !c.offer);
    EXPECT_EQ(GameManage::validBombMatrixData(), c.offer) << "only the end discards the saved game";
    if (c.offer) {
        EXPECT_EQ(storeOnDisk().getInt("hasShowBombShipin", 0), 1);
        // The default of -1 comes back only if the key was never stored, which a default of 0
        // could not show.
        EXPECT_EQ(storeOnDisk().getInt("hasShowShipin", -1), -1) << "the Classic setting is not touched";
    } else {
        EXPECT_EQ(GameManage::shared().TotalScore, scene->score());
        EXPECT_EQ(GameManage::shared().playerData.bombMaxScore, scene->score());
        EXPECT_EQ(GameManage::shared().playerData.maxScore, 99999);
        // The end scene opens some time after GameOver.mp3, so it is looked for only after this
        // wait.
        seconds(2.6f);
        EXPECT_EQ(childrenAt<LumoEndSence>(1000).size(), 1u);
    }
}

// The third case differs from the first only in the offer already made, which alone turns it into
// an end. The case names become test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Explosions, BombExplosionTest,
    ::testing::Values(ExplosionCase{"offer_when_a_video_is_ready", true, false, true},
                      ExplosionCase{"end_without_a_video", false, false, false},
                      ExplosionCase{"end_after_the_offer_of_this_game", true, true, false}),
    [](const ::testing::TestParamInfo<ExplosionCase>& info) { return std::string(info.param.name); });

TEST_F(BombCountdownTest, DecliningTheOfferAfterAnExplosionEndsTheBombGame) {
    start(true);
    drawBoard(kEmpty);
    bombAt(5, 5, 1);
    placeSingle(0, 0);
    seconds(0.5f);
    const std::vector<ShipinLayer*> offers = childrenAt<ShipinLayer>(6000);
    ASSERT_EQ(offers.size(), 1u);
    // Drops the sounds up to the offer, so GameOver.mp3 below can come only from closing it.
    takeSounds();
    tapWidget(offers[0], "Button_close");
    EXPECT_EQ(count(takeSounds(), "GameOver.mp3"), 1);
    EXPECT_TRUE(scene->isBusy);
    EXPECT_FALSE(GameManage::validBombMatrixData());
}

TEST_F(BombCountdownTest, TheRewardClearsEveryBombWhereverItIsAndTheCross) {
    start(true);
    drawBoard({".#.#......", "..........", "..........", "#........#", "..........", "..........",
               "..........", "..........", "....#.....", "#.......#."});
    bombAt(0, 0, 0);  // gone off already
    bombAt(9, 9, 6);
    bombAt(4, 4, 3);  // inside the cross
    scene->movesSinceBomb = 3;

    GameManage::doReward();  // the video closed after its reward
    // Stops just short of the 0.5 s delay; the next 0.1 s passes it.
    seconds(0.45f);
    EXPECT_EQ(bombs().size(), 3u) << "the clearing waits 0.5 s";
    seconds(0.1f);
    EXPECT_TRUE(bombs().empty());
    // The cross takes (0, 3), (3, 0), (3, 9), (8, 4) and the bomb at (4, 4). The tiles at (0, 1),
    // (9, 0) and (9, 8) lie outside and stay, while the bombs at (0, 0) and (9, 9) go although
    // they lie outside as well.
    EXPECT_EQ(occupancy(), picture({".#........", "..........", "..........", "..........", "..........",
                                    "..........", "..........", "..........", "..........", "#.......#."}));
    for (int i = 0; i < kBoardCells; ++i) {
        if (!cellOf(i).occupied) {
            EXPECT_EQ(tileOf(i)->getBombArmature(), nullptr);
        }
    }
    EXPECT_EQ(count(takeSounds(), "Explode.mp3"), 1);
    // The reward is not a move and not a draw, so the way to the next bomb neither advances nor
    // starts over.
    EXPECT_EQ(scene->movesSinceBomb, 3);
}

TEST_F(BombCountdownTest, AfterTheRewardOfAnExplosionPlayGoesOn) {
    start(true);
    drawBoard(kEmpty);
    bombAt(5, 5, 1);
    placeSingle(0, 0);
    seconds(0.5f);
    ASSERT_EQ(childrenAt<ShipinLayer>(6000).size(), 1u);
    for (ShipinLayer* offer : childrenAt<ShipinLayer>(6000)) scene->removeChild(offer);  // the video runs
    GameManage::doReward();
    seconds(1.5f);
    EXPECT_TRUE(bombs().empty());
    EXPECT_FALSE(scene->isBusy);
    // The exploded bomb has to be gone by now: left on the board at 0, it would drop to -1 on this
    // move and go off again.
    placeSingle(7, 7);
    EXPECT_TRUE(cell(7, 7).occupied);
    EXPECT_EQ(count(takeSounds(), "GameOver.mp3"), 0);
}

TEST_F(BombCountdownTest, TwoBombsGoingOffInOneMoveMakeOneShakeAndOneDecision) {
    start(true);
    drawBoard(kEmpty);
    // Far apart and both at 1, so the single at (4, 4) takes both to 0 in the same countdown
    // without clearing a line.
    bombAt(0, 9, 1);
    bombAt(9, 0, 1);
    placeSingle(4, 4);
    EXPECT_EQ(count(takeSounds(), "bomb.mp3"), 2) << "each bomb plays its own explosion";
    seconds(0.5f);
    EXPECT_EQ(scene->position(), (engine::Vec2{0.0f, 0.0f}));
    EXPECT_EQ(childrenAt<ShipinLayer>(6000).size(), 1u);
    // Long enough for a second shake or a late decision to show itself after the first offer.
    seconds(2.0f);
    EXPECT_EQ(count(takeSounds(), "GameOver.mp3"), 0)
        << "a second decision would end the game under the offer";
    EXPECT_EQ(childrenAt<ShipinLayer>(6000).size(), 1u);
}

TEST_F(BombCountdownTest, AnExplosionCancelsTheTestStillPendingFromAnEarlierMove) {
    start(true);
    drawBoard({"..........", "..........", "..........", "..........", "..........", "..........",
               "..........", "..........", "..........", "#########."});
    bombAt(5, 5, 1);
    // Dealt once for both drags, with no wait between them: the tray closes up after the first, so
    // slot 0 holds a single again.
    deal(kSingle, kSingle, kSingle);
    drag(0, 9, 9);  // clears row 9: its test comes due 0.8 s later
    drag(0, 0, 0);  // at once: the bomb goes off
    // Past the 0.4 s shake but well before the first move's test would be due at 0.8 s, so the
    // offer is up while that test would still be waiting.
    seconds(0.45f);
    ASSERT_EQ(childrenAt<ShipinLayer>(6000).size(), 1u);
    // Under the offer the board has no room left; the earlier move's test must not run on it.
    drawBoard(kChequered);
    scene->dealTray(
        {shapeOf(scene_test::kSquare2), shapeOf(scene_test::kSquare2), shapeOf(scene_test::kSquare3)});
    seconds(2.0f);
    EXPECT_EQ(count(takeSounds(), "GameOver.mp3"), 0);
    EXPECT_EQ(tileOpacity(scene->tray[0]), 255) << "no test ran";
}

TEST_F(BombCountdownTest, ARestartDuringTheShakePutsTheSceneBackAndForgetsTheExplosion) {
    start(true);
    drawBoard(kEmpty);
    bombAt(5, 5, 1);
    placeSingle(0, 0);
    frames(4);
    // Makes sure the restart falls in the middle of a jolt; at a zero point of the path the
    // position check after it would prove nothing.
    ASSERT_NE(scene->position(), (engine::Vec2{0.0f, 0.0f}));
    scene->restart();  // from the pause dialog
    EXPECT_EQ(scene->position(), (engine::Vec2{0.0f, 0.0f}));
    EXPECT_FALSE(scene->isBusy);
    // Well beyond the 0.4 s of a full shake, so a jolt or decision that survived the restart would
    // move the scene, open the offer or lock the input by now.
    seconds(1.5f);
    EXPECT_EQ(scene->position(), (engine::Vec2{0.0f, 0.0f}));
    EXPECT_TRUE(childrenAt<ShipinLayer>(6000).empty());
    EXPECT_EQ(count(takeSounds(), "GameOver.mp3"), 0);
    EXPECT_FALSE(scene->isBusy);
}

}  // namespace
