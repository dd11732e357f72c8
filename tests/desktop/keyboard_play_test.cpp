// Keyboard play through scenario `press` lines: the same event translator and host keys as
// a window, so the touches reach the game as a mouse drag's would.
#include "desktop_keys.h"

#include <gtest/gtest.h>

#include "board/LumoGameElement.h"
#include "game_frame_fixture.h"
#include "shot_files.h"

namespace lumo::desktop {
namespace {

using testing::GameFrame;

class KeyboardPlayTest : public GameFrame {
protected:
    const KeyboardPlay& keys() const { return scenario_->keyboard(); }
    static bool occupied(int row, int col) { return board()->tileAt(row, col)->isOccupied; }
    static bool previewed(int row, int col) { return board()->tileAt(row, col)->isPreviewed; }
    static int boardTiles() {
        int n = 0;
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 10; ++col) n += occupied(row, col) ? 1 : 0;
        return n;
    }
};

TEST_F(KeyboardPlayTest, ArrowsMoveThePickedPieceWithItsPreviewAndSpaceDropsIt) {
    ASSERT_TRUE(startClassic());
    ASSERT_TRUE(run({"press 1", "step 8"}));
    ASSERT_TRUE(keys().holding());
    ASSERT_NE(board()->selectedPiece, nullptr) << "the game did not lift the piece";
    EXPECT_TRUE(previewed(4, 4)) << "no landing preview under the cursor";

    ASSERT_TRUE(run({"press right", "press right", "press down", "step 1"}));
    EXPECT_EQ(keys().targetRow(), 5);
    EXPECT_EQ(keys().targetCol(), 6);
    EXPECT_TRUE(previewed(5, 6));
    EXPECT_FALSE(previewed(4, 4));

    ASSERT_TRUE(run({"press space", "step 2"}));
    EXPECT_FALSE(keys().holding());
    EXPECT_EQ(keys().cursor(), nullptr);
    EXPECT_TRUE(occupied(5, 6)) << "the piece's anchor cell is not where the cursor was";
}

struct UntakenKeys {
    const char* name;
    std::vector<std::string> before;
    std::vector<std::string> keys;
};

class KeyboardPlayUntaken : public KeyboardPlayTest, public ::testing::WithParamInterface<UntakenKeys> {};

TEST_P(KeyboardPlayUntaken, NothingIsPlaced) {
    const UntakenKeys& c = GetParam();
    ASSERT_TRUE(startClassic(c.before));
    const int tilesBefore = boardTiles();
    ASSERT_TRUE(run(c.keys));
    ASSERT_TRUE(run({"step 2"}));
    EXPECT_FALSE(keys().holding());
    EXPECT_EQ(keys().cursor(), nullptr);
    EXPECT_EQ(board()->selectedPiece, nullptr);
    EXPECT_EQ(boardTiles(), tilesBefore) << "a piece was placed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeyboardPlayUntaken,
    ::testing::Values(
        UntakenKeys{
            "SameNumberAgainPutsThePieceBack", {}, {"press 2", "step 8", "press 2", "step 8", "press space"}},
        UntakenKeys{"ADialogIsOpen",
                    {},
                    {"tap-widget btnreplay", "wait 0.5", R"(expect-contains /dialogs "LumoPauseSence")",
                     "press 1", "step 8", "press space"}},
        UntakenKeys{"ADialogOpensWhileAPieceIsHeld",
                    {},
                    {"press 1", "step 8", "tap-widget btnreplay", "wait 0.5", "press space"}},
        // Above the board, on nothing: the touch the mouse begins places nothing either.
        UntakenKeys{"TheMouseGoesDownWhileAPieceIsHeld",
                    {},
                    {"press 1", "step 8", "mouse down 540 300", "step 2", "mouse up 540 300"}}),
    [](const ::testing::TestParamInfo<UntakenKeys>& info) { return std::string(info.param.name); });

TEST_F(KeyboardPlayTest, OutsideAGameThePlayKeysAreNotTaken) {
    ASSERT_TRUE(run({"launch", "press 1", "press space", "step 2", R"(expect /scene "menu")"}));
    EXPECT_FALSE(keys().holding());
}

TEST_F(KeyboardPlayTest, AFrameMarksTheTargetCell) {
    ASSERT_TRUE(startClassic());
    ASSERT_TRUE(run({"press 1", "step 8", "press left", "press up", "step 1"}));
    std::unique_ptr<testing::Shot> shot = shoot();
    testing::keepShot(*shot, "keyboard-play");
    // The middle of the cell's left edge, just inside it: the cursor's bar.
    const testing::Rgb edge = shot->at(toFrame(cellDesign(3, 3, 0.03f, 0.5f)));
    EXPECT_TRUE(testing::near(edge, {255, 210, 90}, 8));
    ASSERT_TRUE(run({"press 1", "step 1"}));
    EXPECT_FALSE(testing::near(shoot()->at(toFrame(cellDesign(3, 3, 0.03f, 0.5f))), {255, 210, 90}, 8))
        << "the cursor stayed after the piece was put back";
}

}  // namespace
}  // namespace lumo::desktop
