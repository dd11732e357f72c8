// One move: dropping pieces on and off the board, the preview while dragging, the tray
// closing up after a placement, a second finger and a cancelled touch.
#include <set>

#include "SceneTestFixture.h"

namespace {

using scene_test::Shape;
using Cells = std::set<std::pair<int, int>>;

// Starts each test with an open Classic scene and an empty list of sounds, and describes the board
// as sets of (row, column) pairs.
class ClassicDragTest : public SceneTestFixture {
protected:
    void SetUp() override {
        SceneTestFixture::SetUp();
        launch();
        openScene();
        // Sounds from launching and opening would otherwise be counted with those of the first
        // drop.
        takeSounds();
    }

    // Collects the cells for which the test function answers true. It takes a plain function
    // pointer, so the lambdas passed in must not capture anything. A set compares equal whatever
    // the order in which the expected cells are written.
    [[nodiscard]] Cells cellsWhere(bool (*on)(const BoardCell&)) const {
        Cells found;
        for (int row = 0; row < kBoardRows; ++row) {
            for (int col = 0; col < kBoardCols; ++col) {
                if (on(cell(row, col))) found.insert({row, col});
            }
        }
        return found;
    }
    [[nodiscard]] Cells occupied() const {
        return cellsWhere([](const BoardCell& c) { return c.occupied; });
    }
    [[nodiscard]] Cells previewedCells() const {
        return cellsWhere([](const BoardCell& c) { return c.previewed; });
    }
    /// Empty cells that still show a colour.
    [[nodiscard]] Cells colouredEmptyCells() const {
        // A preview writes a colour into a cell without occupying it. This looks at what the
        // player sees, apart from the previewed mark, which can outlast a failed fit until the
        // drop.
        return cellsWhere([](const BoardCell& c) { return !c.occupied && c.colour != -1; });
    }
};

// One drop and its outcome. The target may lie outside the board, such as row -1 or column 10.
struct DropCase {
    const char* name;
    Shape shape;
    int row, col;  // the cell under the anchor tile
    Cells before;  // occupied before the drop
    Cells filled;  // newly occupied by the drop; empty when it must fail
};
// GoogleTest finds this through the type's namespace and prints the case's name in a failure
// message in place of its raw bytes.
void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

// ClassicDragTest takes no parameter, so WithParamInterface has to be added to give the tests
// GetParam().
class ClassicDropTest : public ClassicDragTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(ClassicDropTest, DropFillsExactlyTheShapesCellsOrNothing) {
    const DropCase& c = GetParam();
    for (const auto& [row, col] : c.before) fill(row, col, 2);
    deal(c.shape, scene_test::kSingle, scene_test::kSingle);
    // Kept to recognise the piece later. After a successful drop only the address is compared,
    // because the piece has left the scene; it is followed again only in the branch where it
    // stayed in the tray.
    LumoPendingPoint* piece = scene->tray[0];

    drag(0, c.row, c.col);
    const bool shouldFit = !c.filled.empty();
    Cells expected = c.before;
    // When the drop must fail, filled is empty, so the expected board is the one from before.
    expected.insert(c.filled.begin(), c.filled.end());
    EXPECT_EQ(occupied(), expected);
    EXPECT_TRUE(previewedCells().empty()) << "no cell stays previewed after a drop";
    // The first member of a shape is its group number, which is also the colour its tiles leave on
    // the board.
    for (const auto& [row, col] : c.filled) EXPECT_EQ(cell(row, col).colour, c.shape.first);

    const std::vector<std::string> sounds = takeSounds();
    // Exactly one of the two sounds is heard, which also catches a drop that is handled twice.
    EXPECT_EQ(count(sounds, "Move-Success.mp3"), shouldFit ? 1 : 0);
    EXPECT_EQ(count(sounds, "Move-Fail.mp3"), shouldFit ? 0 : 1);
    EXPECT_EQ(scene->selectedPiece, nullptr);
    EXPECT_EQ(LumoClassicSence::activeTouchId(), -1);
    ASSERT_EQ(scene->tray.size(), 3u);
    if (shouldFit) {
        EXPECT_NE(scene->tray[0], piece) << "a placed piece leaves the tray";
    } else {
        EXPECT_EQ(scene->tray[0], piece);
        // Long enough for the piece to slide back to its slot and shrink from full size to its
        // resting scale.
        seconds(0.25f);
        expectAt(piece, piece->homePos);
        EXPECT_FLOAT_EQ(piece->scale(), 0.52f);
    }
}

// The lying bar is anchored on its leftmost tile: from column 5 it ends on column 9, and from
// column 6 it would need column 10. The 2x2 square on (4, 5) covers (5, 6), which is filled, while
// on (4, 4) it stops at column 5. The names become part of the test names, so they must be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Drops, ClassicDropTest,
    ::testing::Values(
        DropCase{"single_top_left", scene_test::kSingle, 0, 0, {}, {{0, 0}}},
        DropCase{"single_bottom_right", scene_test::kSingle, 9, 9, {}, {{9, 9}}},
        DropCase{"single_above_board", scene_test::kSingle, -1, 4, {}, {}},
        DropCase{"single_right_of_board", scene_test::kSingle, 4, 10, {}, {}},
        DropCase{"bar5_lying_ends_on_the_last_column",
                 scene_test::kBar5Lying,
                 9,
                 5,
                 {},
                 {{9, 5}, {9, 6}, {9, 7}, {9, 8}, {9, 9}}},
        DropCase{"bar5_lying_one_column_too_far", scene_test::kBar5Lying, 3, 6, {}, {}},
        DropCase{"bar5_standing_ends_on_the_last_row",
                 scene_test::kBar5Standing,
                 5,
                 0,
                 {},
                 {{5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}},
        DropCase{"bar5_standing_one_row_too_low", scene_test::kBar5Standing, 6, 0, {}, {}},
        // 00100 / 01100: anchored on its top tile, its lower-left tile lands one column left.
        DropCase{"corner_lower_left_lands_left_of_the_anchor",
                 scene_test::kSmallCornerUpRight,
                 0,
                 1,
                 {},
                 {{0, 1}, {1, 0}, {1, 1}}},
        DropCase{"corner_anchored_on_column_0_does_not_fit", scene_test::kSmallCornerUpRight, 0, 0, {}, {}},
        DropCase{"square_over_a_filled_cell", scene_test::kSquare2, 4, 5, {{5, 6}}, {}},
        DropCase{"square_beside_a_filled_cell",
                 scene_test::kSquare2,
                 4,
                 4,
                 {{5, 6}},
                 {{4, 4}, {4, 5}, {5, 4}, {5, 5}}}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST_F(ClassicDragTest, PreviewFollowsTheAnchorCellAndClearsBehindIt) {
    deal(scene_test::kSquare2, scene_test::kSingle, scene_test::kSingle);
    pickUp(0);
    EXPECT_FLOAT_EQ(scene->selectedPiece->scale(), 1.0f) << "a lifted piece is shown at full size";

    moveAnchorToCell(2, 2);
    EXPECT_EQ(previewedCells(), (Cells{{2, 2}, {2, 3}, {3, 2}, {3, 3}}));
    // The tile shows the preview through its colour layer, at opacity 90 out of 255, while the
    // cell behind it takes the colour without being occupied.
    const LumoGameElement* previewTile = scene->tileAt(3, 3);
    EXPECT_EQ(cell(3, 3).colour, scene_test::kSquare2.first);
    ASSERT_NE(previewTile->getColourLayer(), nullptr);
    EXPECT_EQ(previewTile->getColourLayer()->opacity(), 90);

    // One column further, (2, 3) and (3, 3) belong to both previews, while (2, 2) and (3, 2) must
    // be emptied, colour layer included.
    moveAnchorToCell(2, 3);
    EXPECT_EQ(previewedCells(), (Cells{{2, 3}, {2, 4}, {3, 3}, {3, 4}}));
    EXPECT_EQ(colouredEmptyCells(), previewedCells()) << "the cells left behind are empty again";
    EXPECT_EQ(scene->tileAt(2, 2)->getColourLayer(), nullptr);

    // Leaving the board has to clear the preview, not freeze it where it was last shown.
    moveAnchorToCell(-3, 3);
    EXPECT_TRUE(previewedCells().empty());
    EXPECT_TRUE(colouredEmptyCells().empty());

    // The last cell on which a 2x2 square fits, covering rows and columns 8 and 9.
    moveAnchorToCell(8, 8);
    EXPECT_EQ(previewedCells().size(), 4u);
    moveAnchorToCell(9, 9);  // hangs over the edge: nothing shows
    EXPECT_TRUE(colouredEmptyCells().empty());
    release();
    EXPECT_TRUE(occupied().empty());
    EXPECT_TRUE(previewedCells().empty()) << "the drop clears the marks of a failed fit";
}

TEST_F(ClassicDragTest, ANewDragOnTheLastPreviewedCellShowsNoPreviewUntilItMoves) {
    fill(5, 5, 2);
    deal(scene_test::kSquare2, scene_test::kSingle, scene_test::kSingle);
    drag(0, 4, 4);  // covers (5, 5): fails, and leaves (4, 4) as the last cell looked at
    ASSERT_EQ(occupied(), (Cells{{5, 5}}));
    // Lets the refused piece get home before the next one is lifted.
    seconds(0.3f);

    pickUp(1);
    moveAnchorToCell(4, 4);
    EXPECT_TRUE(previewedCells().empty()) << "the remembered cell is not looked at again";
    // Looking at another cell replaces the remembered one, so (4, 4) counts as new when the piece
    // comes back to it.
    moveAnchorToCell(4, 3);
    EXPECT_EQ(previewedCells(), (Cells{{4, 3}}));
    moveAnchorToCell(4, 4);
    EXPECT_EQ(previewedCells(), (Cells{{4, 4}}));
    release();
    EXPECT_EQ(occupied(), (Cells{{4, 4}, {5, 5}}));
}

// For example, placing slot 1 leaves old slots 0 and 2, which end in slots 0 and 1 in that order.
struct ShiftCase {
    std::size_t placedSlot;
    std::array<std::size_t, 2> survivors;  // old slots of the pieces that end in slots 0 and 1
};

class ClassicTrayShiftTest : public ClassicDragTest, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(ClassicTrayShiftTest, RemainingPiecesCloseUpAndANewOneEntersOnTheRight) {
    const ShiftCase& c = GetParam();
    deal(scene_test::kSingle, scene_test::kBar2Lying, scene_test::kSquare2);
    // A copy of the pointers, since the drop changes the tray. The placed piece's entry may only
    // be compared afterwards, not followed.
    const std::vector<LumoPendingPoint*> before = scene->tray;
    for (LumoPendingPoint* piece : before) EXPECT_FLOAT_EQ(piece->scale(), 0.6f) << "first dealt at 0.6";

    drag(c.placedSlot, 4, 4);
    ASSERT_EQ(scene->tray.size(), 3u);
    EXPECT_EQ(scene->tray[0], before[c.survivors[0]]);
    EXPECT_EQ(scene->tray[1], before[c.survivors[1]]);
    LumoPendingPoint* born = scene->tray[2];
    // The newcomer must be another object than the three dealt, not the placed piece put back.
    EXPECT_EQ(std::find(before.begin(), before.end(), born), before.end());
    EXPECT_GT(born->position().x, engine::Stage::shared().view().visibleSize().width)
        << "born right of the screen";

    // Long enough for the pieces to slide to their new slots and shrink to the resting scale.
    seconds(0.35f);
    const engine::Rect slots[3] = {scene->leftSlot, scene->centreSlot, scene->rightSlot};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const LumoPendingPoint* piece = scene->tray[i];
        // The touch area has to move along with the piece, or a finger on the slot would miss it.
        EXPECT_EQ(piece->touchRect, slots[i]);
        // The home position is the slot's centre less the piece's own offset: with a centre of
        // (100, 80) and an offset of (20, 10) it is (80, 70).
        EXPECT_EQ(piece->homePos, slots[i].centre() - piece->getOrginPos());
        expectAt(piece, piece->homePos);
        EXPECT_FLOAT_EQ(piece->scale(), 0.52f);
    }
    // Counts the pieces among the scene's direct children: two survivors and the new one. A placed
    // piece that was taken out of the tray but left in the scene would make it four.
    const int placedPieces = static_cast<int>(std::count_if(
        scene->children().begin(), scene->children().end(),
        [](const engine::Node* n) { return dynamic_cast<const LumoPendingPoint*>(n) != nullptr; }));
    EXPECT_EQ(placedPieces, 3) << "the placed piece is gone from the scene";
}

INSTANTIATE_TEST_SUITE_P(FromEachSlot, ClassicTrayShiftTest,
                         ::testing::Values(ShiftCase{0, {1, 2}}, ShiftCase{1, {0, 2}}, ShiftCase{2, {0, 1}}));

TEST_F(ClassicDragTest, ASecondFingerChangesNothingWhileOneDrags) {
    deal(scene_test::kSingle, scene_test::kBar2Lying, scene_test::kSquare2);
    pickUp(0, 7);
    LumoPendingPoint* lifted = scene->selectedPiece;
    ASSERT_EQ(lifted, scene->tray[0]);
    const engine::Vec2 liftedAt = lifted->position();

    // The second finger lands on a piece that it would lift if it were alone, so the test fails if
    // its touch is accepted.
    const engine::Vec2 other = scene->tray[1]->touchRect.centre();
    engine::Stage& stage = engine::Stage::shared();
    stage.touchDesign(engine::TouchPhase::Began, 8, other);
    stage.touchDesign(engine::TouchPhase::Moved, 8, scene->getPointByRowCol(3, 3));
    stage.touchDesign(engine::TouchPhase::Ended, 8, scene->getPointByRowCol(3, 3));
    EXPECT_EQ(scene->selectedPiece, lifted);
    EXPECT_EQ(LumoClassicSence::activeTouchId(), 7);
    EXPECT_EQ(lifted->position(), liftedAt);
    EXPECT_TRUE(occupied().empty());

    // The first finger's drag must still work to its end after the other finger has come and gone.
    moveAnchorToCell(6, 6, 7);
    release(7);
    EXPECT_EQ(occupied(), (Cells{{6, 6}}));
}

// A cancelled touch ends the drag like a release that places nothing.
TEST_F(ClassicDragTest, ACancelledTouchSendsThePieceHomeAndFreesTheTouch) {
    deal(scene_test::kSquare2, scene_test::kSingle, scene_test::kSingle);
    pickUp(0, 3);
    LumoPendingPoint* lifted = scene->selectedPiece;
    // The square fits here, so a plain release would place it. That the board stays empty shows
    // that a cancel is not treated as a drop.
    moveAnchorToCell(2, 2, 3);
    ASSERT_EQ(previewedCells().size(), 4u);

    cancel(3);
    EXPECT_EQ(scene->selectedPiece, nullptr);
    EXPECT_EQ(LumoClassicSence::activeTouchId(), -1);
    EXPECT_TRUE(previewedCells().empty());
    EXPECT_TRUE(colouredEmptyCells().empty());
    EXPECT_TRUE(occupied().empty());
    // Unlike a refused drop, a cancelled touch makes no failure sound.
    EXPECT_EQ(count(takeSounds(), "Move-Fail.mp3"), 0);
    seconds(0.25f);
    expectAt(lifted, lifted->homePos);
    EXPECT_FLOAT_EQ(lifted->scale(), 0.52f);

    // The next touch, whatever its id, picks a piece up again.
    pickUp(1, 4);
    EXPECT_EQ(scene->selectedPiece, scene->tray[1]);
    EXPECT_EQ(LumoClassicSence::activeTouchId(), 4);
}

TEST_F(ClassicDragTest, ATouchOutsideTheTraySendsTheLiftedPieceHome) {
    deal(scene_test::kSquare2, scene_test::kSingle, scene_test::kSingle);
    pickUp(0);
    release();  // lifted and let go without moving: no cell under the anchor fits here
    pickUp(2);
    LumoPendingPoint* lifted = scene->selectedPiece;
    ASSERT_EQ(lifted, scene->tray[2]);
    // A new touch begins while the piece is still in hand, with no end of the old one in between.
    // It has to carry the id of the drag, as a different finger would be ignored.
    engine::Stage::shared().touchDesign(engine::TouchPhase::Began, 0, {360.0f, 700.0f});
    EXPECT_EQ(scene->selectedPiece, nullptr);
    seconds(0.25f);
    expectAt(lifted, lifted->homePos);
}

}  // namespace
