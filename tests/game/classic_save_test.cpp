// Saving after every move and resuming: the record the scene writes, a restart of the app
// in between, the catalogue's memory of restored pieces, bad tray entries, and a resumed
// game without a move.
#include <cstring>

#include "SceneTestFixture.h"
#include "core/GameContext.h"
#include "model/GameRandom.h"
#include "ui/ShipinLayer.h"

namespace {

using scene_test::Shape;

constexpr Shape kUOpenUpwards{10, 1};  // 01010 / 01110; colour 10 shows frame 7

// The tests prepare a saved game either by playing or with recordWith and store, then open a scene
// that resumes it. Board and tray are turned into plain lists so that they can be compared across
// a restart, when the old scene is gone.
class ClassicSaveTest : public SceneTestFixture {
protected:
    /// What a new process finds: the engine and the game state start over, the settings
    /// file is read back and the game is launched again.
    void restartTheApp() {
        // Cleared first, because the scene does not outlive the engine that is started over in the
        // next step.
        scene = nullptr;
        restartProcess();
        // The file has to be open before the launch, so that the saved record is available when
        // the game starts.
        engine::SettingsStore::shared().open(settingsPath.string());
        launch();
    }

    // Builds a record from the initial one. A cell index is row * 10 + column, so 99 is the bottom
    // right corner, and it must be within 0 to 99 because it is not checked. If an index is given
    // twice, the later colour stays.
    static MatrixData recordWith(std::initializer_list<std::pair<int, int>> cells, int score,
                                 std::array<Shape, 3> tray) {
        MatrixData record = MatrixData::initial();
        for (const auto& [index, colour] : cells) record.cells[index] = colour;
        record.score = score;
        for (int i = 0; i < 3; ++i)
            record.tray[i] = {tray[static_cast<std::size_t>(i)].first,
                              tray[static_cast<std::size_t>(i)].second};
        return record;
    }
    // Replaces the record in memory and then saves it. The next scene opened resumes from this
    // record, so the call has to come before openScene.
    static void store(const MatrixData& record) {
        GameManage::shared().playerMatrixData = record;
        GameManage::saveData();
    }
    // Group and index of each piece in tray order. Every piece must have a shape, since the
    // pointer is followed unchecked.
    [[nodiscard]] std::vector<Shape> trayShapes() const {
        std::vector<Shape> shapes;
        for (const LumoPendingPoint* piece : scene->tray)
            shapes.emplace_back(piece->shape->group, piece->shape->shapeIndex);
        return shapes;
    }
    // Uses -1 for a free cell, as the cells of a record do, so the list can be compared with the
    // record directly.
    [[nodiscard]] std::vector<int> boardColours() const {
        std::vector<int> colours;
        for (const BoardCell& c : scene->boardCells()) colours.push_back(c.occupied ? c.colour : -1);
        return colours;
    }
};

// Plays two moves, compares the record in memory with the scene, then restarts and compares the
// resumed scene with the copies taken before. The copies are needed because the restart drops the
// first scene.
TEST_F(ClassicSaveTest, AMoveIsSavedAndAfterARestartOfTheAppResumedAsItStood) {
    launch();
    openScene();
    drawBoard({"..........", "..........", "..........", "..........", "..........", "..........",
               "..........", "..........", "55........", "#########."});
    deal(kUOpenUpwards, scene_test::kSingle, scene_test::kSquare2);
    drag(0, 2, 2);  // fills (2,2) (2,4) (3,2) (3,3) (3,4)
    drag(0, 9, 9);  // the single completes row 9
    const int score = scene->score();
    // Five tiles at 10 points each, then 10 for the single and 100 for the one completed row.
    ASSERT_EQ(score, 50 + 110);
    const std::vector<int> colours = boardColours();
    const std::vector<Shape> shapes = trayShapes();
    EXPECT_EQ(colours[2 * 10 + 2], 7) << "colour 10 is stored as its frame number";
    EXPECT_EQ(colours[9 * 10 + 0], -1) << "the cleared row is saved empty";

    const MatrixData& record = GameManage::shared().playerMatrixData;
    EXPECT_EQ(std::vector<int>(record.cells, record.cells + 100), colours);
    EXPECT_EQ(record.score, score);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(record.tray[i].group, shapes[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(record.tray[i].shapeIndex, shapes[static_cast<std::size_t>(i)].second);
    }

    restartTheApp();
    // Without a valid record the scene would deal a new game, and the comparisons below would say
    // nothing about resuming.
    ASSERT_TRUE(GameManage::validMatrixData());
    openScene();
    EXPECT_EQ(boardColours(), colours);
    EXPECT_EQ(scene->tileAt(2, 2)->getColourLayer()->imageName(), "s7.png");
    EXPECT_EQ(trayShapes(), shapes);
    EXPECT_EQ(scene->score(), score);
    EXPECT_EQ(scene->shownScore, score) << "a resumed score is shown at once";
    EXPECT_EQ(scene->curScoreLabel->text(), std::to_string(score));
    EXPECT_FALSE(scene->isBusy);

    // Each restored piece counts as a recent draw, most recent first.
    const std::vector<int>& history = gEnvObj().tileManager->history();
    ASSERT_GE(history.size(), 3u);
    // The pieces are restored from the first slot to the last, so the last one is the most recent
    // draw and the shapes appear in reverse.
    EXPECT_EQ((std::vector<int>(history.begin(), history.begin() + 3)),
              (std::vector<int>{shapes[2].first, shapes[1].first, shapes[0].first}));
}

// Twelve seeds are tried so that one lucky draw cannot make the test pass.
TEST_F(ClassicSaveTest, RestoredBigShapesKeepTheNextDrawsSmall) {
    launch();
    // A score that allows every group; the square of 3 in the tray damps the next two draws.
    const MatrixData record =
        recordWith({{99, 2}}, 100000, {scene_test::kSingle, scene_test::kSingle, scene_test::kSquare3});
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        // Stored anew in each round, because the move of the round before saved its own result
        // over the record.
        store(record);
        openScene();
        // Seeded after the scene is open, so the draw made by the following move starts from the
        // known state.
        GameRandom::seed(seed);
        drag(0, 0, 0);
        ASSERT_EQ(scene->tray.size(), 3u);
        // The pieces left in the tray move up after a move, so the last place holds the newly
        // drawn piece.
        EXPECT_LT(scene->tray[2]->shape->group, 8);
    }
}

// The first and last entries name shapes that do not exist. Only those two are replaced: the plus
// in the middle, the filled cell and the score are still taken from the record.
TEST_F(ClassicSaveTest, ATrayEntryNamingNoShapeGetsARandomPiece) {
    launch();
    store(recordWith({{0, 1}}, 0, {Shape{12, 0}, scene_test::kPlus, Shape{5, 4}}));
    openScene();
    ASSERT_EQ(scene->tray.size(), 3u);
    EXPECT_EQ(trayShapes()[1], scene_test::kPlus);
    for (const LumoPendingPoint* piece : scene->tray) EXPECT_NE(piece->shape, nullptr);
    EXPECT_TRUE(cell(0, 0).occupied);
    EXPECT_EQ(scene->score(), 0);
}

TEST_F(ClassicSaveTest, RestartDiscardsTheSavedGame) {
    launch();
    store(recordWith({{5, 3}}, 70, {scene_test::kSingle, scene_test::kSingle, scene_test::kSingle}));
    // Written before the scene opens, so that the scene starts with the video offer already used
    // and the restart has something to reset.
    engine::SettingsStore::shared().setInt("hasShowShipin", 1);
    openScene();
    ASSERT_TRUE(scene->hasShownVideo);
    scene->restart();
    EXPECT_FALSE(GameManage::validMatrixData());
    // The default of -1 tells a stored 0 from a missing key, so the restart must have written the
    // value to disk.
    EXPECT_EQ(storeOnDisk().getInt("hasShowShipin", -1), 0);
    EXPECT_EQ(scene->score(), 0);
    EXPECT_EQ(scene->curScoreLabel->text(), "0");
    for (const BoardCell& c : scene->boardCells()) EXPECT_FALSE(c.occupied);

    MatrixData onDisk{};
    const auto bytes = storeOnDisk().getBytes("matrixdata");
    // The record is stored as its raw bytes, so the size has to match before they are copied into
    // the struct.
    ASSERT_EQ(bytes.size(), sizeof onDisk);
    std::memcpy(&onDisk, bytes.data(), sizeof onDisk);
    EXPECT_EQ(onDisk.score, 0);
    EXPECT_EQ(onDisk.cells[5], -1);
}

// The offer needs both a ready video and no earlier offer in the same game. If either is missing,
// the resumed game ends.
struct DeadResumeCase {
    const char* name;
    int offerShownBefore;  // "hasShowShipin" as the app left it
    bool videoReady;
    bool offer;  // else the game ends
};
// GoogleTest calls this to print the parameter, so a failure shows the name of the case instead of
// its bytes.
void PrintTo(const DeadResumeCase& c, std::ostream* os) {
    *os << c.name;
}

class ClassicDeadResumeTest : public ClassicSaveTest, public ::testing::WithParamInterface<DeadResumeCase> {};

TEST_P(ClassicDeadResumeTest, AResumedGameWithoutAMoveGoesStraightToItsEnd) {
    const DeadResumeCase& c = GetParam();
    // The answers of the Java side have to be in place before the launch.
    useJavaWithVideo(c.videoReady);
    launch();
    // Chequered: no two free cells touch, and the tray holds only squares.
    MatrixData record =
        recordWith({}, 420, {scene_test::kSquare2, scene_test::kSquare3, scene_test::kSquare2});
    // Fills the cells whose row and column add up to an even number: cell 0 (0 + 0) and cell 11 (1
    // + 1) get colour 4, cell 1 stays free. Each line is half full, so none is complete.
    for (int cell = 0; cell < 100; ++cell) record.cells[cell] = (cell / 10 + cell % 10) % 2 == 0 ? 4 : -1;
    store(record);
    engine::SettingsStore::shared().setInt("hasShowShipin", c.offerShownBefore);
    openScene();
    // Drops the sounds of opening the scene, so that the count below covers the time after it.
    takeSounds();
    EXPECT_TRUE(scene->isBusy) << "the test runs at once";
    for (const LumoPendingPoint* piece : scene->tray) EXPECT_EQ(tileOpacity(piece), 100);

    seconds(1.1f);
    // Exactly one of the two outcomes may follow: the offer layer without the game over sound, or
    // the sound without the layer.
    EXPECT_EQ(childrenAt<ShipinLayer>(6000).size(), c.offer ? 1u : 0u);
    EXPECT_EQ(count(takeSounds(), "GameOver.mp3"), c.offer ? 0 : 1);
    EXPECT_EQ(GameManage::validMatrixData(), c.offer) << "only the end discards the saved game";
}

INSTANTIATE_TEST_SUITE_P(Resumes, ClassicDeadResumeTest,
                         ::testing::Values(DeadResumeCase{"offer_when_a_video_is_ready", 0, true, true},
                                           DeadResumeCase{"no_second_offer_after_a_restart", 1, true, false},
                                           DeadResumeCase{"end_without_a_video", 0, false, false}),
                         [](const ::testing::TestParamInfo<DeadResumeCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
