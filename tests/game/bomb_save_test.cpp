// Saving a Bomb game after every move and resuming it: bombs with their counts, the count
// of moves toward the next bomb, the record's quirks, bombs that went off before the app
// stopped, and counts at the ends of the 32-bit range.
#include <climits>
#include <initializer_list>
#include <tuple>

#include "SceneTestFixture.h"
#include "scenes/bomb/LumoBombSence.h"

namespace {

using scene_test::kSingle;

struct SavedCell {
    int index;
    BombCell cell;
};

class BombSaveTest : public BoardSceneFixture<LumoBombSence> {
protected:
    /// What a new process finds: the engine and the game state start over, the settings
    /// file is read back and the game is launched again.
    void restartTheApp() {
        scene = nullptr;
        restartProcess();
        engine::SettingsStore::shared().open(settingsPath.string());
        launch();
    }
    /// A saved game of these cells (the rest empty) with three single tiles in the tray.
    static void store(std::initializer_list<SavedCell> cells, int score, int movesSinceBomb) {
        BombMatrixData record;
        for (const SavedCell& saved : cells) record.cells[saved.index] = saved.cell;
        record.score = score;
        record.movesSinceBomb = movesSinceBomb;
        GameManage::shared().playerBombMatrixData = record;
        GameManage::saveData();
    }
    void placeSingle(int row, int col) {
        deal(kSingle, kSingle, kSingle);
        drag(0, row, col);
    }
    [[nodiscard]] int bombCount() const {
        int n = 0;
        for (const BoardCell& c : scene->boardCells()) n += c.bomb ? 1 : 0;
        return n;
    }
    static const BombCell& saved(int row, int col) {
        return GameManage::shared().playerBombMatrixData.cells[row * kBoardCols + col];
    }
};

void expectCell(const BombCell& actual, const BombCell& expected) {
    EXPECT_EQ(actual.colour, expected.colour);
    EXPECT_EQ(actual.isBomb, expected.isBomb);
    EXPECT_EQ(actual.bombCount, expected.bombCount);
}

TEST_F(BombSaveTest, AMoveIsSavedWithItsBombsAndResumedAsItStood) {
    launch();
    openScene();
    drawBoard({"..........", "..5.......", "..........", "..........", "..........", "..........",
               "..........", ".......2..", "..........", ".........."});
    for (const auto& [row, col, count] : {std::tuple{1, 2, 6}, std::tuple{7, 7, 3}}) layBomb(row, col, count);
    fill(4, 6, 4);
    scene->movesSinceBomb = 3;
    placeSingle(0, 0);

    // The record holds the position after the move: bombs as 12, 1 and their counts.
    expectCell(saved(1, 2), {kBombColour, 1, 5});
    expectCell(saved(7, 7), {kBombColour, 1, 2});
    EXPECT_EQ(saved(4, 6).colour, 4);
    EXPECT_EQ(saved(0, 0).colour, 0);
    EXPECT_EQ(saved(5, 5).colour, -1);
    EXPECT_EQ(GameManage::shared().playerBombMatrixData.movesSinceBomb, 4);
    EXPECT_EQ(GameManage::shared().playerBombMatrixData.score, 10);
    std::vector<std::pair<int, int>> tray;
    for (const LumoPendingPoint* piece : scene->tray)
        tray.emplace_back(piece->shape->group, piece->shape->shapeIndex);

    restartTheApp();
    ASSERT_TRUE(GameManage::validBombMatrixData());
    openScene();
    const LumoGameElement* first = scene->tileAt(1, 2);
    const LumoGameElement* second = scene->tileAt(7, 7);
    ASSERT_TRUE(cell(1, 2).bomb && cell(7, 7).bomb && cell(1, 2).occupied && cell(7, 7).occupied);
    EXPECT_EQ(first->getCountLabel()->text(), "5");
    EXPECT_EQ(second->getCountLabel()->text(), "2");
    EXPECT_EQ(second->getBombArmature()->currentMovement(), "Animation1")
        << "the warning starts only when a count becomes 3";
    EXPECT_EQ(bombCount(), 2);
    EXPECT_EQ(cell(4, 6).colour, 4);
    EXPECT_TRUE(cell(0, 0).occupied);
    EXPECT_EQ(scene->score(), 10);
    EXPECT_EQ(scene->shownScore, 10) << "a resumed score is shown at once";
    EXPECT_EQ(scene->movesSinceBomb, 4);
    std::vector<std::pair<int, int>> resumedTray;
    for (const LumoPendingPoint* piece : scene->tray)
        resumedTray.emplace_back(piece->shape->group, piece->shape->shapeIndex);
    EXPECT_EQ(resumedTray, tray);
    EXPECT_FALSE(scene->isBusy);

    placeSingle(9, 0);  // the fifth move without a line since the last bomb draws one
    EXPECT_EQ(scene->movesSinceBomb, 0);
}

struct RestoredCountCase {
    const char* name;
    int count;
    const char* movement;
    bool labelShown;
    int sounds;  // "bomb.mp3"
};
void PrintTo(const RestoredCountCase& c, std::ostream* os) {
    *os << c.name;
}

class BombRestoredCountTest : public BombSaveTest, public ::testing::WithParamInterface<RestoredCountCase> {};

TEST_P(BombRestoredCountTest, ARestoredBombShowsItsCountAndNeverShakes) {
    const RestoredCountCase& c = GetParam();
    useJavaWithVideo(true);
    launch();
    store({{44, {kBombColour, 1, c.count}}}, 0, 1);
    openScene();
    const LumoGameElement* bomb = scene->tileAt(4, 4);
    ASSERT_TRUE(cell(4, 4).bomb && cell(4, 4).occupied);
    EXPECT_EQ(cell(4, 4).bombCount, c.count);
    EXPECT_EQ(bomb->getBombArmature()->currentMovement(), c.movement);
    EXPECT_EQ(bomb->getCountLabel()->visible(), c.labelShown);
    if (c.labelShown) {
        EXPECT_EQ(bomb->getCountLabel()->text(), std::to_string(c.count));
    }
    const std::vector<std::string> sounds = takeSounds();
    EXPECT_EQ(count(sounds, "bomb.mp3"), c.sounds);

    // A bomb that went off before the app stopped has had its shake: the game goes on.
    EXPECT_FALSE(scene->isShaking());
    seconds(1.5f);
    EXPECT_EQ(scene->position(), (engine::Vec2{0.0f, 0.0f}));
    EXPECT_FALSE(scene->isBusy);
    EXPECT_EQ(count(takeSounds(), "GameOver.mp3"), 0);
    EXPECT_TRUE(GameManage::validBombMatrixData());
}

INSTANTIATE_TEST_SUITE_P(
    Counts, BombRestoredCountTest,
    ::testing::Values(RestoredCountCase{"nine", 9, "Animation1", true, 0},
                      RestoredCountCase{"three_warns_at_once", 3, "Animation2", true, 0},
                      RestoredCountCase{"two_keeps_the_first_movement", 2, "Animation1", true, 0},
                      RestoredCountCase{"zero_explodes_silently", 0, "Animation3", false, 1},
                      RestoredCountCase{"below_zero_too", -1, "Animation3", false, 1}),
    [](const ::testing::TestParamInfo<RestoredCountCase>& info) { return std::string(info.param.name); });

TEST_F(BombSaveTest, OnlyABombWritesMoreThanTheColourOfItsCell) {
    launch();
    store({{0, {kBombColour, 0, 5}},  // 12 without the bomb flag: an ordinary tile of frame 8
           {1, {3, 1, 7}},            // the bomb flag without 12: an ordinary tile
           {2, {-1, 1, 4}}},          // a bomb cleared earlier: empty
          20, 1);
    openScene();
    const LumoGameElement* twelve = scene->tileAt(0, 0);
    EXPECT_FALSE(cell(0, 0).bomb);
    EXPECT_TRUE(cell(0, 0).occupied);
    EXPECT_EQ(cell(0, 0).colour, 8);
    EXPECT_EQ(twelve->getColourLayer()->imageName(), "s8.png");
    EXPECT_FALSE(cell(0, 1).bomb);
    EXPECT_EQ(cell(0, 1).colour, 3);
    EXPECT_FALSE(cell(0, 2).occupied);
    EXPECT_EQ(bombCount(), 0);

    placeSingle(5, 5);
    expectCell(saved(0, 0), {8, 0, 5});
    expectCell(saved(0, 1), {3, 1, 7});
    expectCell(saved(0, 2), {-1, 1, 4});
    EXPECT_EQ(saved(5, 5).colour, 0);
    EXPECT_EQ(GameManage::shared().playerBombMatrixData.movesSinceBomb, 2);
    EXPECT_EQ(GameManage::shared().playerBombMatrixData.score, 30);
}

TEST_F(BombSaveTest, ABombThatWentOffComesBackAndGoesOffAgainAtTheNextMoveWithoutALine) {
    useJavaWithVideo(true);
    launch();
    store({{44, {kBombColour, 1, 0}}}, 50, 2);
    engine::SettingsStore::shared().setInt("hasShowBombShipin", 1);  // the offer was made before the stop
    openScene();
    ASSERT_TRUE(scene->hasShownVideo);
    seconds(0.5f);
    ASSERT_FALSE(scene->isBusy);
    takeSounds();

    placeSingle(0, 0);
    EXPECT_EQ(cell(4, 4).bombCount, -1);
    EXPECT_EQ(count(takeSounds(), "bomb.mp3"), 1);
    EXPECT_TRUE(scene->isShaking());
    seconds(0.45f);
    EXPECT_EQ(count(takeSounds(), "GameOver.mp3"), 1) << "no second offer in this game";
    EXPECT_FALSE(GameManage::validBombMatrixData());
}

struct ExtremeCase {
    const char* name;
    int savedCount;
    int savedMoves;
    int countAfterMove;
    int movesAfterMove;
    bool explodes;
};
void PrintTo(const ExtremeCase& c, std::ostream* os) {
    *os << c.name;
}

class BombExtremeValuesTest : public BombSaveTest, public ::testing::WithParamInterface<ExtremeCase> {};

TEST_P(BombExtremeValuesTest, CountsAtTheEndsOfTheRangeResumeAndPlayOnWithoutWrapping) {
    const ExtremeCase& c = GetParam();
    launch();
    store({{44, {kBombColour, 1, c.savedCount}}}, 10, c.savedMoves);
    openScene();
    ASSERT_TRUE(cell(4, 4).bomb);
    EXPECT_EQ(scene->movesSinceBomb, c.savedMoves);
    seconds(0.5f);
    ASSERT_FALSE(scene->isBusy);

    placeSingle(0, 0);
    EXPECT_EQ(cell(4, 4).bombCount, c.countAfterMove);
    EXPECT_EQ(scene->movesSinceBomb, c.movesAfterMove);
    EXPECT_EQ(bombCount(), 1) << "no draw: the count is not a multiple of 5";
    EXPECT_EQ(scene->isShaking(), c.explodes);
    // Stored as they stand, in the record's own format.
    expectCell(saved(4, 4), {kBombColour, 1, c.countAfterMove});
    EXPECT_EQ(GameManage::shared().playerBombMatrixData.movesSinceBomb, c.movesAfterMove);
    if (!c.explodes) {
        placeSingle(0, 2);
        EXPECT_EQ(cell(4, 4).bombCount, c.countAfterMove - 1);
        EXPECT_EQ(scene->movesSinceBomb, c.movesAfterMove + 1) << "the count goes on";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Extremes, BombExtremeValuesTest,
    // INT_MAX + 1 leaves 3 over a multiple of 5: the count goes on from 3.
    ::testing::Values(ExtremeCase{"highest", INT_MAX, INT_MAX, INT_MAX - 1, 3, false},
                      ExtremeCase{"lowest", INT_MIN, INT_MIN, INT_MIN, INT_MIN + 1, true},
                      ExtremeCase{"highest_moves_lowest_count", INT_MIN, INT_MAX - 1, INT_MIN, INT_MAX,
                                  true}),
    [](const ::testing::TestParamInfo<ExtremeCase>& info) { return std::string(info.param.name); });

// Whatever count a record holds, the next bomb comes on the move at which the count, taken
// without limits, reaches a multiple of 5; then every fifth move again.
TEST_F(BombSaveTest, AnyResumedCountKeepsTheEveryFifthMoveRhythm) {
    const struct {
        int saved;
        int firstDrawMove;
    } cases[] = {
        {INT_MAX - 2, 5},                              // 2147483645, a multiple of 5
        {INT_MAX - 1, 4}, {INT_MAX, 3}, {INT_MIN, 3},  // -2147483648 is 3 below a multiple of 5
        {INT_MIN + 2, 1}, {0, 5},       {3, 2},
    };
    // Nine moves: a bomb drawn at the first move goes off only at the tenth.
    constexpr int kMoves = 9;
    // Free cells in rows 0 and 2, none of them completing a line.
    const int cells[][2] = {{0, 0}, {0, 2}, {0, 4}, {0, 6}, {0, 8}, {2, 0}, {2, 2}, {2, 4}, {2, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        restartTheApp();
        store({{44, {3, 0, 0}}}, 10, c.saved);
        openScene();
        ASSERT_EQ(scene->movesSinceBomb, c.saved);
        seconds(0.5f);
        std::vector<int> draws;
        for (int move = 1; move <= kMoves; ++move) {
            placeSingle(cells[move - 1][0], cells[move - 1][1]);
            if (scene->movesSinceBomb == 0) draws.push_back(move);
            seconds(0.5f);
        }
        std::vector<int> expected;
        for (int move = c.firstDrawMove; move <= kMoves; move += 5) expected.push_back(move);
        EXPECT_EQ(draws, expected);
        EXPECT_GE(bombCount(), 1);
    }
}

}  // namespace
