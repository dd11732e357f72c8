// `mouse` lines in the offscreen mode: parsed into the SDL events a window would report, and
// fed through the window's event translator, so a scripted drag places a piece.
#include "scripted_mouse.h"

#include <cmath>

#include "game_frame_fixture.h"
#include "pieces/LumoPendingPoint.h"

namespace lumo::desktop {
namespace {

// The parser has three answers: no value for a line that is not its own, a value with error text
// for a bad mouse line, and a value with an empty error and a filled event.
enum class Outcome { NotMouse, Malformed, Event };
// The type and position are compared only for Event; the other outcomes leave them at zero.
struct MouseCase {
    const char* line;
    Outcome outcome;
    Uint32 type = 0;
    int x = 0, y = 0;
};
void PrintTo(const MouseCase& c, std::ostream* os) {
    *os << "'" << c.line << "'";
}

class MouseLines : public ::testing::TestWithParam<MouseCase> {};

TEST_P(MouseLines, BecomeTheEventsOfALeftButton) {
    const MouseCase& c = GetParam();
    const std::optional<MouseLine> parsed = parseMouseLine(c.line);
    if (c.outcome == Outcome::NotMouse) {
        EXPECT_FALSE(parsed.has_value());
        return;
    }
    // Must be an ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(parsed.has_value());
    if (c.outcome == Outcome::Malformed) {
        EXPECT_FALSE(parsed->error.empty());
        return;
    }
    ASSERT_EQ(parsed->error, "");
    const SDL_Event& e = parsed->event;
    ASSERT_EQ(e.type, c.type);
    // SDL_Event is a union, so the type decides which member may be read: motion for a move,
    // button for a press or release.
    if (c.type == SDL_MOUSEMOTION) {
        EXPECT_EQ(e.motion.x, c.x);
        EXPECT_EQ(e.motion.y, c.y);
        EXPECT_EQ(e.motion.which, 0u);
    } else {
        EXPECT_EQ(e.button.x, c.x);
        EXPECT_EQ(e.button.y, c.y);
        EXPECT_EQ(e.button.button, SDL_BUTTON_LEFT);
        EXPECT_EQ(e.button.which, 0u) << "a touch screen's mouse events are ignored";
    }
}

// Leading spaces and a trailing comment are allowed, and so is a negative coordinate, since a drag
// may leave the window. Fractions are malformed. "mousedown" is not a mouse line, because the word
// has to stand alone.
INSTANTIATE_TEST_SUITE_P(
    Scenario, MouseLines,
    ::testing::Values(
        MouseCase{"mouse down 10 20", Outcome::Event, SDL_MOUSEBUTTONDOWN, 10, 20},
        MouseCase{"  mouse move 540 -3   # off the top", Outcome::Event, SDL_MOUSEMOTION, 540, -3},
        MouseCase{"mouse up 1079 1919", Outcome::Event, SDL_MOUSEBUTTONUP, 1079, 1919},
        MouseCase{"mouse", Outcome::Malformed}, MouseCase{"mouse down 10", Outcome::Malformed},
        MouseCase{"mouse down 10 20 30", Outcome::Malformed},
        MouseCase{"mouse press 10 20", Outcome::Malformed},
        MouseCase{"mouse down 10.5 20", Outcome::Malformed}, MouseCase{"mouse down x 20", Outcome::Malformed},
        MouseCase{"mousedown 10 20", Outcome::NotMouse}, MouseCase{"# mouse down 10 20", Outcome::NotMouse},
        MouseCase{"tap 10 20", Outcome::NotMouse}, MouseCase{"", Outcome::NotMouse}));

class ScriptedMouse : public testing::GameFrame {};

TEST_F(ScriptedMouse, ADragPlacesAPieceOnTheBoard) {
    ASSERT_TRUE(startClassic());
    LumoBoardScene* game = board();
    const LumoPendingPoint* piece = game->tray[0];
    // Copied before the drag, so the final count is compared with the piece as it was in the tray.
    const int tiles = piece->tileCount;
    const auto before = shoot();

    // Rounds to whole pixels because the parser refuses fractions such as 10.5.
    auto pixels = [](engine::Vec2 design) {
        const engine::Vec2 px = toFrame(design);
        return std::to_string(std::lround(px.x)) + " " + std::to_string(std::lround(px.y));
    };
    const engine::Vec2 grab = game->toWorld(piece->touchRect.centre());
    // Pressing is a run of its own so that the selection can be checked while the button is still
    // down.
    ASSERT_TRUE(run({"mouse down " + pixels(grab), "step 6"}));
    ASSERT_EQ(game->selectedPiece, piece) << "the button did not pick the piece up";
    // Where the grab point goes so that the piece's anchor tile lands on cell (4, 4).
    const engine::Vec2 drop = grab + (cellDesign(4, 4) - centreOf(*piece->anchorTile));
    ASSERT_TRUE(run({"mouse move " + pixels(drop), "step 1", "mouse up " + pixels(drop), "wait 0.5",
                     "expect /board/4/4/occupied true"}));

    int occupied = 0;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col)
            occupied += game->boardState().at(row, col).occupied ? 1 : 0;
    }
    // Equality also shows that the drop filled no cell beyond the piece's own.
    EXPECT_EQ(occupied, tiles);
    const auto after = shoot();
    // One point is sampled in both pictures, so the check needs no fixed colour for board or
    // piece.
    const engine::Vec2 cell = toFrame(cellDesign(4, 4, 0.3f, 0.3f));
    EXPECT_GT(testing::distance(after->at(cell), before->at(cell)), 60) << "cell (4, 4) still looks empty";
}

TEST_F(ScriptedMouse, MalformedOrEarlyLinesFailWithTheirLineNumber) {
    EXPECT_FALSE(run({"mouse down 10 20"}));
    EXPECT_NE(errors_.str().find("line 1: 'mouse' needs 'launch' first"), std::string::npos) << errors_.str();
    ASSERT_TRUE(run({"launch"}));
    EXPECT_FALSE(run({"mouse drag 10 20"}));
    EXPECT_NE(errors_.str().find("line 3: "), std::string::npos) << errors_.str();
}

}  // namespace
}  // namespace lumo::desktop
