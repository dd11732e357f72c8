// Clearing lines and scoring: the points of a move for 0 to 6 lines, what is cleared, the
// explosions, the floating points label and the score display counting up.
#include <climits>

#include "SceneTestFixture.h"
#include "engine/puppet.h"

namespace {

using scene_test::Picture;
using scene_test::Shape;

// One move and all that must follow from it. A move earns 10 points for each tile of the piece
// plus 50 * n * (n + 1) for n lines: 100, 300, 600, 1000, 1500 and 2100 for one to six. Three rows
// with a square of 3 give 90 + 600 = 690.
struct LineCase {
    const char* name;
    Picture board;
    Shape shape;
    int row, col;  // the cell under the anchor tile
    int lines;
    int points;
    // Counts a cell where a row and a column cross once: two rows and two columns clear 20 + 20 -
    // 4 = 36 tiles.
    int tilesCleared;
    // Centre of the cell of the piece's bottom row, half its width right; at the right edge
    // and in row 0 moved inward, so that the risen label stays on screen and below the top bar.
    engine::Vec2 labelPoint;
};
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case starts on a fresh scene, then draws its own board and deals its piece to the first
// slot.
class ClassicLineTest : public SceneTestFixture, public ::testing::WithParamInterface<LineCase> {
protected:
    // The base class must be set up first, since launching and opening rely on it.
    void SetUp() override {
        SceneTestFixture::SetUp();
        launch();
        openScene();
    }
};

// Counts '#' and nothing else, so it fits the pictures made by occupancy and not those that name
// colours.
int countOccupied(const std::vector<std::string>& rows) {
    int n = 0;
    for (const std::string& row : rows) n += static_cast<int>(std::count(row.begin(), row.end(), '#'));
    return n;
}

TEST_P(ClassicLineTest, PointsClearingAndLabel) {
    const LineCase& c = GetParam();
    drawBoard(c.board);
    deal(c.shape, scene_test::kSingle, scene_test::kSingle);
    // Read before the move, because the piece leaves the tray when it is placed. The value serves
    // as the number of its tiles.
    const int tilesOfPiece = scene->tray[0]->getScore();
    const int before = countOccupied(occupancy());
    // Empties the list so that the explosion sound counted below can come only from the move.
    takeSounds();

    drag(0, c.row, c.col);
    EXPECT_EQ(scene->lineCount, c.lines);
    EXPECT_EQ(scene->score(), c.points);
    EXPECT_TRUE(scene->crushList.empty());
    // For two rows with a square of 2 this is 16 + 4 - 20 = 0. The piece's own tiles are part of
    // the completed lines, so they are added before the cleared ones are taken off.
    EXPECT_EQ(countOccupied(occupancy()), before + tilesOfPiece - c.tilesCleared)
        << "cleared cells are empty at once";
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            if (!cell(row, col).occupied) {
                // A free cell must not keep the colour of the tile that was there, because -1 is
                // also what marks it as free in the saved record.
                EXPECT_EQ(cell(row, col).colour, -1) << row << "," << col;
            }
        }
    }
    EXPECT_EQ(count(takeSounds(), "Explode.mp3"), c.lines > 0 ? 1 : 0) << "one sound however many tiles";

    // One explosion for each cleared cell, so a crossing of two lines must not get two of them.
    const auto explosions = childrenAt<engine::Puppet>(1000);
    EXPECT_EQ(static_cast<int>(explosions.size()), c.tilesCleared);
    for (const engine::Puppet* explosion : explosions) EXPECT_FLOAT_EQ(explosion->scale(), 0.8f);

    const auto labels = childrenAt<engine::ui::DigitLabel>(350);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]->text(), std::to_string(c.points));
    // The digits stand 3 units right of the label point and the plus sign 3 units left of it. Both
    // are checked right after the move, before they rise.
    expectAt(labels[0], c.labelPoint + engine::Vec2{3.0f, 0.0f});
    const auto plusSigns = childrenAt<engine::Sprite>(350);
    ASSERT_EQ(plusSigns.size(), 1u);
    EXPECT_EQ(plusSigns[0]->imageName(), "jiahao.png");
    expectAt(plusSigns[0], c.labelPoint + engine::Vec2{-3.0f, 0.0f});
    seconds(0.55f);
    EXPECT_TRUE(childrenAt<engine::Puppet>(1000).empty()) << "explosions go after 0.5 s";
    // Together with the 0.55 s above this makes 1.15 s, just past the life of the label.
    seconds(0.6f);
    EXPECT_TRUE(childrenAt<engine::ui::DigitLabel>(350).empty()) << "the label goes after 1.1 s";
}

// Rows of a board, row 0 first: '#' filled, '.' empty.
constexpr Picture kEmpty = {"..........", "..........", "..........", "..........", "..........",
                            "..........", "..........", "..........", "..........", ".........."};

// The label points follow from the lattice with its origin at (64, 1015.8). The square of 3 at (7,
// 0) has its bottom row in row 9 and its middle one cell to the right, which gives 64 + 66 = 130
// and 1015.8 - 594 = 421.8. In row 0 the point is lowered from 1015.8 to 982.3, and in the last
// column it goes from 658 to 629.
INSTANTIATE_TEST_SUITE_P(
    ZeroToSixLines, ClassicLineTest,
    ::testing::Values(LineCase{"no_line", kEmpty, scene_test::kSingle, 0, 0, 0, 10, 0, {64.0f, 982.3f}},
                      LineCase{"one_row",
                               {"..........", "..........", "..........", "..........", "#########.",
                                "..........", "..........", "..........", "..........", ".........."},
                               scene_test::kSingle,
                               4,
                               9,
                               1,
                               110,
                               10,
                               {629.0f, 751.8f}},
                      LineCase{"two_rows",
                               {"..........", "..........", "..........", "..........", "..........",
                                "..........", "..........", "..........", "..########", "..########"},
                               scene_test::kSquare2,
                               8,
                               0,
                               2,
                               340,
                               20,
                               {64.0f, 421.8f}},
                      LineCase{"three_rows",
                               {"..........", "..........", "..........", "..........", "..........",
                                "..........", "..........", "...#######", "...#######", "...#######"},
                               scene_test::kSquare3,
                               7,
                               0,
                               3,
                               690,
                               30,
                               {130.0f, 421.8f}},
                      LineCase{"two_rows_two_columns",
                               {"..########", "..########", "##........", "##........", "##........",
                                "##........", "##........", "##........", "##........", "##........"},
                               scene_test::kSquare2,
                               0,
                               0,
                               4,
                               1040,
                               36,
                               {64.0f, 949.8f}},
                      LineCase{"three_rows_two_columns",
                               {"...#######", "...#######", "...#######", "##........", "##........",
                                "##........", "##........", "##........", "##........", "##........"},
                               scene_test::kSquare3,
                               0,
                               0,
                               5,
                               1590,
                               44,
                               {130.0f, 883.8f}},
                      // The bar of 5 completes its row and the five columns through it: each crossing once.
                      LineCase{"bar_of_five_six_lines",
                               {".....#####", "#####.....", "#####.....", "#####.....", "#####.....",
                                "#####.....", "#####.....", "#####.....", "#####.....", "#####....."},
                               scene_test::kBar5Lying,
                               0,
                               0,
                               6,
                               2150,
                               55,
                               {196.0f, 982.3f}}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

// Works on the score and its labels directly, setting a score or showing a label without the move
// that would normally lead to it.
class ClassicScoreDisplayTest : public SceneTestFixture {
protected:
    void SetUp() override {
        SceneTestFixture::SetUp();
        launch();
        openScene();
    }
};

// Setting the score changes the target at once, while the label follows frame by frame. The text
// is recorded after each of 40 frames, so a skipped or repeated step shows up.
TEST_F(ClassicScoreDisplayTest, LabelCountsUpByThreePerFrameAndStopsAtTheScore) {
    ASSERT_NE(scene->curScoreLabel, nullptr);
    EXPECT_EQ(scene->curScoreLabel->text(), "0");
    scene->setScore(100);
    std::vector<std::string> shown;
    for (int i = 0; i < 40; ++i) {
        frames(1);
        shown.push_back(scene->curScoreLabel->text());
    }
    std::vector<std::string> expected;
    // Gives 3, 6 and so on up to 99, which takes 33 frames. The next step would be 102 but is held
    // at 100, and the remaining 7 frames must repeat that.
    for (int v = 3; v < 100; v += 3) expected.push_back(std::to_string(v));
    while (expected.size() < shown.size()) expected.push_back("100");
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(scene->shownScore, 100);

    scene->setScore(40);  // never counts down
    frames(3);
    EXPECT_EQ(scene->shownScore, 100);
    EXPECT_EQ(scene->curScoreLabel->text(), "100");
}

// Covers both additions that could pass the largest int: the points of the move and the step of 3
// in the display.
TEST_F(ClassicScoreDisplayTest, ScoresNearTheTopOfTheRangeHoldThereInsteadOfWrapping) {
    deal(scene_test::kSquare3, scene_test::kSingle, scene_test::kSingle);
    // The square of 3 earns 90 points on the empty board, more than the 20 that are left.
    scene->setScore(INT_MAX - 20);
    // Set close to the end because counting up from 0 would take hundreds of millions of frames. A
    // full step of 3 from here would overflow.
    scene->shownScore = INT_MAX - 1;
    drag(0, 0, 0);
    EXPECT_EQ(scene->score(), INT_MAX);
    frames(2);
    EXPECT_EQ(scene->shownScore, INT_MAX);
    EXPECT_EQ(scene->curScoreLabel->text(), std::to_string(INT_MAX));
}

// The floating label at its highest, 0.5 s after it was shown: wholly on screen and below
// the top bar, wherever the move was; away from the edges it starts where it always did.
TEST_F(ClassicScoreDisplayTest, TheRisenLabelStaysOnScreenAndBelowTheTopBar) {
    const engine::Size2 visible = engine::Stage::shared().view().visibleSize();
    // Starts at the top of the screen and is lowered to the lowest bottom edge among the four
    // widgets below.
    float topBarBottom = visible.height;
    for (const char* name : {"btnprev", "btnreplay", "curScore", "maxScore_dongri"}) {
        engine::Node* widget = nullptr;
        for (engine::Node* child : scene->children()) {
            // A tree without the name gives null, and the search goes on with the next child until
            // one has it.
            if (auto* root = dynamic_cast<engine::ui::Widget*>(child)) widget = root->find(name);
            if (widget != nullptr) break;
        }
        ASSERT_NE(widget, nullptr) << name;
        // The widget's own (0, 0) is converted to the world and then to the scene, so its height
        // can be compared with the label boxes, which are in scene units too.
        topBarBottom = std::min(topBarBottom, scene->toLocal(widget->toWorld({0.0f, 0.0f})).y);
    }
    // The flag says whether the label has to start away from the centre of its cell. The longer
    // the number, the more room it needs, so the corner case uses five digits.
    const struct {
        const char* name;
        int row, col;
        int points;
        bool moves;
    } cases[] = {
        {"last_column_six_lines", 5, 9, 2150, true},
        {"first_column", 5, 0, 2150, false},  // the plus sign fits left of the cell
        {"row_0", 0, 4, 90, true},
        {"top_right_corner", 0, 9, 10000, true},
        {"middle", 5, 4, 2150, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::Vec2 point = scene->getPointByRowCol(c.row, c.col);
        // Called directly, so the board stays empty and any cell can be tried with any number of
        // points.
        scene->animScore(point, c.points);
        const auto digits = childrenAt<engine::ui::DigitLabel>(350);
        const auto plus = childrenAt<engine::Sprite>(350);
        ASSERT_EQ(digits.size(), 1u);
        ASSERT_EQ(plus.size(), 1u);
        EXPECT_EQ(digits[0]->text(), std::to_string(c.points)) << "the text stays";
        // Takes off the 3 units by which the digits stand to the right, which gives back the point
        // the label was placed around.
        const float startX = digits[0]->position().x - 3.0f;
        // A shift on either axis counts as moved. Cases without a shift must start exactly at the
        // centre of the cell.
        EXPECT_EQ(startX != point.x || digits[0]->position().y != point.y, c.moves);
        EXPECT_FLOAT_EQ(plus[0]->position().x, startX - 3.0f) << "side by side, 6 apart";
        seconds(0.5f);
        for (const engine::Node* part :
             {static_cast<const engine::Node*>(digits[0]), static_cast<const engine::Node*>(plus[0])}) {
            // Uses the bounds in the scene, so the size of the text and its scale count and not
            // just its position. The lower edge needs no check of its own, as the label rises from
            // its start.
            const engine::Rect box = part->boundsInParent();
            EXPECT_GE(box.origin.x, 0.0f);
            EXPECT_LE(box.origin.x + box.size.width, visible.width);
            EXPECT_LE(box.origin.y + box.size.height, topBarBottom) << "over the top bar";
        }
        // Brings the time to 1.2 s, so the label is gone before the next case and each case finds
        // exactly one.
        seconds(0.7f);
        EXPECT_TRUE(childrenAt<engine::ui::DigitLabel>(350).empty()) << "gone after 1.1 s as before";
    }
}

}  // namespace

namespace {

// A due time of 0 asks for the next frame at once. A still board may give a later time or none at
// all, and both let the host wait, so the test only rules out 0.
TEST_F(ClassicScoreDisplayTest, AStillBoardLetsTheHostSleepWhileTheScoreShownIsTheScore) {
    const auto due = [] { return engine::Stage::shared().secondsUntilDue(); };
    // The pieces slide in when the scene opens and keep frames coming, so the board counts as
    // still only after they have arrived.
    frames(120);  // the tray is dealt
    EXPECT_NE(due(), std::optional<double>{0.0}) << "nothing moves on a still board";
    scene->setScore(30);
    EXPECT_EQ(due(), std::optional<double>{0.0}) << "the label has to count up";
    // Ten frames of 3 points reach exactly 30. From then on the label has nothing left to count
    // and must stop asking for frames.
    frames(10);
    EXPECT_EQ(scene->curScoreLabel->text(), "30");
    EXPECT_NE(due(), std::optional<double>{0.0});
}

}  // namespace
