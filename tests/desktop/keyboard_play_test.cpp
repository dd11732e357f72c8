// Keyboard play through scenario `press` lines: the same event translator and host keys as
// a window, so the touches reach the game as a mouse drag's would.
#include "desktop_keys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "board/LumoGameElement.h"
#include "bridge/LumoPlatform.h"
#include "engine/java.h"
#include "game_frame_fixture.h"
#include "shot_files.h"

namespace lumo::desktop {
namespace {

using testing::GameFrame;

// Plays with the keyboard through scenario lines and checks two sides that must agree: what
// KeyboardPlay believes (piece held, target cell, whether it fits) and what the game's board
// holds. A `press` line goes through the scenario to KeyboardPlay, whose touches make the game
// lift, preview and drop a piece. `step` and `wait` lines let the game catch up, so they come
// before the board is read. The parameterised suites below reuse this fixture, each with a table
// of key sequences and the state expected after them.
class KeyboardPlayTest : public GameFrame {
protected:
    // The same object the scenario's `press` lines drive, so its state is that of the keys just
    // pressed.
    const KeyboardPlay& keys() const { return scenario_->keyboard(); }
    static bool occupied(int row, int col) { return board()->boardState().at(row, col).occupied; }
    static bool previewed(int row, int col) { return board()->boardState().at(row, col).previewed; }
    // Goes over the 10 by 10 cells and counts by `occupied` alone, so a cell that is merely
    // previewed adds nothing.
    static int boardTiles() {
        int n = 0;
        for (int row = 0; row < 10; ++row)
            for (int col = 0; col < 10; ++col) n += occupied(row, col) ? 1 : 0;
        return n;
    }
};

TEST_F(KeyboardPlayTest, ArrowsMoveThePickedPieceWithItsPreviewAndSpaceDropsIt) {
    ASSERT_TRUE(startClassic());
    // The steps give the game time to answer the touch: the keyboard's own state and the game's
    // selected piece are checked separately below.
    ASSERT_TRUE(run({"press 1", "step 8"}));
    ASSERT_TRUE(keys().holding());
    ASSERT_NE(board()->selectedPiece, nullptr) << "the game did not lift the piece";
    EXPECT_TRUE(previewed(4, 4)) << "no landing preview under the cursor";

    // From (4, 4), two to the right and one down make row 5, column 6. The preview must appear
    // there and also leave the old cell.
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

// `before` is handed to startClassic; `keys` are scenario lines run once the game is open, and may
// tap or use the mouse as well.
struct UntakenKeys {
    const char* name;
    std::vector<std::string> before;
    std::vector<std::string> keys;
};

class KeyboardPlayUntaken : public KeyboardPlayTest, public ::testing::WithParamInterface<UntakenKeys> {};

TEST_P(KeyboardPlayUntaken, NothingIsPlaced) {
    const UntakenKeys& c = GetParam();
    ASSERT_TRUE(startClassic(c.before));
    // Counted after the start, so that only what `keys` does can change it.
    const int tilesBefore = boardTiles();
    ASSERT_TRUE(run(c.keys));
    ASSERT_TRUE(run({"step 2"}));
    // Both sides must have let go: no piece held and no cursor for the keyboard, no selected piece
    // for the game.
    EXPECT_FALSE(keys().holding());
    EXPECT_EQ(keys().cursor(), nullptr);
    EXPECT_EQ(board()->selectedPiece, nullptr);
    EXPECT_EQ(boardTiles(), tilesBefore) << "a piece was placed";
}

// All but the mouse case end by pressing space, the key that drops, so a piece wrongly still held
// would land and change the tile count.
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

// Only the keyboard's state is checked, since on the menu there is no game board to read.
TEST_F(KeyboardPlayTest, OutsideAGameThePlayKeysAreNotTaken) {
    ASSERT_TRUE(run({"launch", "press 1", "press space", "step 2", R"(expect /scene "menu")"}));
    EXPECT_FALSE(keys().holding());
}

TEST_F(KeyboardPlayTest, AFrameMarksTheTargetCell) {
    ASSERT_TRUE(startClassic());
    // One left and one up from (4, 4) put the cursor on (3, 3), the cell whose edge is looked at
    // below.
    ASSERT_TRUE(run({"press 1", "step 8", "press left", "press up", "step 1"}));
    std::unique_ptr<testing::Shot> shot = shoot();
    testing::keepShot(*shot, "keyboard-play");
    // The middle of the cell's left edge, just inside it: the cursor's bar.
    const testing::Rgb edge = shot->at(toFrame(cellDesign(3, 3, 0.03f, 0.5f)));
    EXPECT_TRUE(testing::near(edge, {255, 210, 90}, 8));
    // The same number again puts the piece back; after one step a new shot must no longer have the
    // bar's colour at that point.
    ASSERT_TRUE(run({"press 1", "step 1"}));
    EXPECT_FALSE(testing::near(shoot()->at(toFrame(cellDesign(3, 3, 0.03f, 0.5f))), {255, 210, 90}, 8))
        << "the cursor stayed after the piece was put back";
}

// Seed 7 deals a 2 by 2 square, an upright bar of 3 and a lying bar of 2; the cursor starts
// on (4, 4) and each piece's anchor is its top left cell.
struct ReachCase {
    const char* name;
    std::vector<std::string> keys;
    // The target cell expected once the edge has stopped the cursor, given for the piece's anchor
    // and not for its farthest cell.
    int row;
    int col;
};

class KeyboardPlayReach : public KeyboardPlayTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(KeyboardPlayReach, TheWholePieceStaysOnTheBoard) {
    const ReachCase& c = GetParam();
    ASSERT_TRUE(startClassic());
    ASSERT_TRUE(run(c.keys));
    // No step stands between the pick and the moves, so the moves must count even if the game has
    // yet to lift the piece.
    ASSERT_TRUE(run({"step 8"}));
    ASSERT_TRUE(keys().holding());
    EXPECT_EQ(keys().targetRow(), c.row);
    EXPECT_EQ(keys().targetCol(), c.col);
    EXPECT_TRUE(keys().targetFits());
    EXPECT_TRUE(previewed(c.row, c.col)) << "no landing preview at the edge";
    ASSERT_TRUE(run({"press space", "step 2"}));
    EXPECT_TRUE(occupied(c.row, c.col)) << "the drop at the edge did not land";
}

// One pick followed by the same key `times` times. The cases use 12, more than the board's 10
// cells, so the cursor is pushed on after it meets the edge.
std::vector<std::string> pressed(const char* pick, const char* key, int times) {
    std::vector<std::string> keys{std::string("press ") + pick};
    for (int i = 0; i < times; ++i) keys.push_back(std::string("press ") + key);
    return keys;
}

// The limit is 10 less the piece's length that way: the upright bar of 3 stops at row 7 and fills
// rows 7 to 9, the lying bar of 2 stops at column 8, and the square at (8, 8).
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyboardPlayReach,
    ::testing::Values(ReachCase{"UprightBarDown", pressed("2", "down", 12), 7, 4},
                      ReachCase{"UprightBarUp", pressed("2", "up", 12), 0, 4},
                      ReachCase{"LyingBarRight", pressed("3", "right", 12), 4, 8},
                      ReachCase{"SquareDownRight", [] {
                                    // pressed() repeats a single key, so the case that needs two
                                    // directions adds its second one here.
                                    std::vector<std::string> keys = pressed("1", "down", 12);
                                    for (int i = 0; i < 12; ++i) keys.emplace_back("press right");
                                    return keys;
                                }(), 8, 8},
                      ReachCase{"SquareLeft", pressed("1", "left", 12), 4, 0}),
    [](const ::testing::TestParamInfo<ReachCase>& info) { return std::string(info.param.name); });

TEST_F(KeyboardPlayTest, WhereThePieceDoesNotFitTheFramesSaySoAndTheDropSendsItHome) {
    ASSERT_TRUE(startClassic());
    // The square fills rows 4 and 5 of columns 4 and 5.
    ASSERT_TRUE(run({"press 1", "step 8", "press space", "step 2"}));  // the square on (4, 4)
    ASSERT_TRUE(occupied(4, 4));
    const int tiles = boardTiles();
    // The number keys count the pieces still in the tray: with the square gone, the lying bar
    // moves from 3 to 2. It starts on (4, 4) and (4, 5), both taken.
    ASSERT_TRUE(run({"press 2", "step 8"}));  // now the lying bar, over the square's top row
    EXPECT_FALSE(keys().targetFits());
    EXPECT_FALSE(previewed(4, 4));
    std::unique_ptr<testing::Shot> shot = shoot();
    testing::keepShot(*shot, "keyboard-no-fit");
    EXPECT_TRUE(testing::near(shot->at(toFrame(cellDesign(4, 5, 0.03f, 0.5f))), {235, 80, 80}, 8))
        << "the second cell's frame is not red";
    // One row up, (3, 4) and (3, 5) are free, so the same piece fits and its second cell is
    // previewed.
    ASSERT_TRUE(run({"press up", "step 1"}));
    EXPECT_TRUE(keys().targetFits());
    EXPECT_TRUE(previewed(3, 5));
    // Back over the square, the drop must leave the count as it was after the square landed.
    ASSERT_TRUE(run({"press down", "step 1", "press space", "step 2"}));
    EXPECT_EQ(boardTiles(), tiles) << "a piece that did not fit was placed";
}

// Escape keeps the back key's meaning where it has one, and elsewhere presses the way out.
struct EscapeCase {
    const char* name;
    std::vector<std::string> before;  // from the launched menu
    // Goes into the `expect` line as it stands, so it carries its own brackets and quotes;
    // `sceneAfter` is a bare name that the test puts in quotes.
    const char* dialogsAfter;
    const char* sceneAfter;
};

class EscapeKey : public KeyboardPlayTest, public ::testing::WithParamInterface<EscapeCase> {};

TEST_P(EscapeKey, TakesTheWayOutAPlayerExpects) {
    const EscapeCase& c = GetParam();
    ASSERT_TRUE(run({"seed 7", "launch"}));
    ASSERT_TRUE(run(c.before));
    // The wait lets a dialog finish opening or closing before the list of dialogs is read.
    ASSERT_TRUE(run({"press escape", "wait 0.6"}));
    EXPECT_TRUE(run({std::string("expect /dialogs ") + c.dialogsAfter}));
    EXPECT_TRUE(run({std::string("expect /scene \"") + c.sceneAfter + "\""}));
    EXPECT_FALSE(keys().holding());
}

// The quit question is opened with `key back`, so that the one Escape pressed by the test is the
// answer to it. In the last case that one press must put the piece back and not open Pause as
// well.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeKey,
    ::testing::Values(
        EscapeCase{"InAGameItOpensPause", {"tap-widget btnplay", "wait 0.5"}, R"(["LumoPauseSence"])", "classic"},
        EscapeCase{"OnPauseItResumes",
                   {"tap-widget btnplay_bomb", "wait 0.5", "tap-widget btnreplay", "wait 0.5"},
                   "[]",
                   "bomb"},
        EscapeCase{"OnTheMenuItIsTheBackKeyAndAsksWhetherToQuit", {}, R"(["CommonSure"])", "menu"},
        EscapeCase{"OnTheQuitQuestionItAnswersNo", {"key back", "wait 0.5"}, "[]", "menu"},
        EscapeCase{"WhileAKeyboardPieceIsHeldItOnlyPutsItBack",
                   {"tap-widget btnplay", "wait 0.5", "press 1", "step 8"},
                   "[]",
                   "classic"}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

/// A scenario's moves up to the line `until` (its expectations and Java set-up left out: the
/// host has its own Java side, and no record of calls to look at).
std::vector<std::string> scenarioUpTo(const char* file, const std::string& until) {
    std::ifstream scenario(std::string(LUMO_SOURCE_ROOT) + "/tests/scenarios/" + file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(scenario, line);) {
        // Compared before the filter below, because `until` is itself an `expect` line and would
        // be dropped there. The whole line must match, and it is not returned: the caller runs it.
        if (line == until) return lines;
        if (!line.starts_with("expect") && !line.starts_with("java")) lines.push_back(line);
    }
    // Also reached when the file cannot be opened, as no line is read then.
    ADD_FAILURE() << file << " never reaches " << until;
    return lines;
}

TEST_F(KeyboardPlayTest, OnTheGameOverDialogEscapeIsTheBackKeyToTheMenu) {
    // The last move of a Classic game, as its scenario plays it, up to the game-over dialog.
    const std::string over = R"(expect /dialogs ["LumoEndSence"])";
    ASSERT_TRUE(run(scenarioUpTo("classic_game_over.lumo", over)));
    // Confirms that the replayed moves really led to the dialog before Escape is tried on it.
    ASSERT_TRUE(run({over}));
    ASSERT_TRUE(run({"press escape", "wait 1", R"(expect /scene "menu")"}));
}

TEST_F(KeyboardPlayTest, OnTheContinueOfferEscapeDeclinesItAndTheGameEnds) {
    auto java = std::make_unique<engine::FakeJava>();
    // The scenario's own Java lines are left out, so its set-up is made here, before the first
    // move: the methods are declared and a video is reported as loaded, for the offer to be made.
    for (const LumoPlatform::JavaMethodSignature& m : LumoPlatform::kUtilsMethods)
        java->declare(LumoPlatform::kUtilsClass, m.name, m.signature);
    java->setResult("isVideoAdLoaded", 1);
    engine::Java::shared().setBackend(std::move(java));
    const std::string offer = R"(expect /dialogs ["ShipinLayer"])";
    ASSERT_TRUE(run(scenarioUpTo("video_closed_ends.lumo", offer)));
    ASSERT_TRUE(run({offer}));
    // The offer must be gone within two steps; the game-over dialog comes later, so there is a
    // longer wait before it is looked for.
    ASSERT_TRUE(run({"press escape", "step 2", "expect /dialogs []", "wait 4"}));
    EXPECT_TRUE(run({R"(expect-contains /dialogs "LumoEndSence")"}));
}

}  // namespace
}  // namespace lumo::desktop
