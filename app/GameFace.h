#pragma once
// What a host may ask of the game beyond the engine's stage: the screen shown and the
// dialogs open over it, and for keyboard play the running game's tray slots and board
// cells. Hosts reach the game through this and the app's launch (GameApplication.h),
// never through a scene's or a dialog's header.
#include <optional>
#include <utility>
#include <vector>

#include "engine/geometry.h"

namespace engine {
class Node;
}

namespace GameFace {

enum class Screen { None, Transition, MainMenu, Classic, Bomb };
/// The screen the running scene shows; Transition while a fade runs.
[[nodiscard]] Screen screenShown();
/// How many dialogs are open over it (0 when none).
[[nodiscard]] int dialogsOpen();
/// The class of the topmost dialog ("LumoPauseSence", "CommonSure", ...), null when none.
[[nodiscard]] const char* topDialogName();
/// Taps the topmost shown button `name` of the topmost dialog, or of the game layer when no
/// dialog is open, through the stage's touches; false when none is shown.
bool pressShownButton(const char* name);
/// A game scene runs, with no fade and no dialog: the board takes play.
[[nodiscard]] bool boardTakesPlay();

/// The running game scene's layer, where a host may add decorations over the board; null
/// without a game scene (or while a fade runs).
[[nodiscard]] engine::Node* boardLayer();
/// The centre of cell (row, col) in the board layer's coordinates.
[[nodiscard]] engine::Vec2 cellPoint(int row, int col);
/// The middle of the tray slot of the piece that stands in the slot-th third (0 left, 2
/// right) of the board's width, in world units; none when no piece stands there. The tray
/// closes up as pieces are placed, so the order of the pieces alone would shift.
[[nodiscard]] std::optional<engine::Vec2> trayPiecePoint(int slot);
/// The world centre of the anchor tile of the piece standing in `slot` while the game
/// drags it; none when the game has not lifted that piece.
[[nodiscard]] std::optional<engine::Vec2> liftedAnchor(int slot);
/// The cells of the piece standing in `slot` as (row, col) offsets from its anchor cell;
/// empty when no piece stands there.
[[nodiscard]] std::vector<std::pair<int, int>> pieceCells(int slot);
/// Whether that piece fits with its anchor on (row, col) by the board's own test, looking
/// past the game's preview of it; false when no piece stands there.
[[nodiscard]] bool pieceFitsAt(int slot, int row, int col);

/// The running game's score; none without a game scene.
[[nodiscard]] std::optional<int> score();
/// Full rows plus columns the last move cleared.
[[nodiscard]] int linesOfLastMove();
/// The fewest moves any bomb on the board has left; none without a bomb.
[[nodiscard]] std::optional<int> lowestBombCount();
/// The topmost dialog, null when none is open (the page reads its texts out).
[[nodiscard]] const engine::Node* topDialog();

/// Raises the running game's score by `points`, and its label counts up to it as after a
/// clear, without the clear's explosions (the desktop's start bench measures just that).
/// False without a game scene.
bool addPoints(int points);

}  // namespace GameFace
