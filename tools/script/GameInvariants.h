#pragma once
// Internal: what must hold on a game scene between two moves.
#include <optional>
#include <string>

class LumoBoardScene;

namespace lumo::script::game {

/// The first broken rule right after a move, or none: every cell holds exactly one tile;
/// an occupied cell has a colour 0..8 or is a bomb, and a bomb is occupied; no cell is
/// previewed; the tray holds three pieces; the saved record describes the board.
[[nodiscard]] std::optional<std::string> brokenInvariant(const LumoBoardScene& scene);

/// The number the score label shows, or none when it shows something else.
[[nodiscard]] std::optional<int> scoreLabelValue(const LumoBoardScene& scene);

}  // namespace lumo::script::game
