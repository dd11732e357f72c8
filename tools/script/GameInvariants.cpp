/*
 * Checks a board scene for internal contradictions and reads the number in its score label. The
 * main check goes from the tiles and cells to the tray and then to the saved record, and returns
 * the first problem as text. The scene is only read, and the rules describe the state after a move
 * has ended, so a cell still previewed counts as broken.
 */
#include "GameInvariants.h"

#include <charconv>
#include <set>

#include "GameAccess.h"
#include "board/LumoGameElement.h"
#include "pieces/LumoPendingPoint.h"
#include "scenes/common/LumoBoardScene.h"

namespace lumo::script::game {
namespace {

std::string at(int row, int col) {
    return "cell (" + std::to_string(row) + ", " + std::to_string(col) + ")";
}

// Tests each cell's tile first and its state second, then counts the tiles on the scene. The null
// test comes before the others because they read through the tile.
std::optional<std::string> brokenCells(const LumoBoardScene& scene) {
    std::set<const LumoGameElement*> seen;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            const LumoGameElement* tile = scene.tileAt(row, col);
            const BoardCell& cell = scene.boardState().at(row, col);
            if (tile == nullptr) return at(row, col) + " holds no tile";
            // insert reports false when the tile is already in the set, which means that two cells
            // point at the same one.
            if (!seen.insert(tile).second) return at(row, col) + " shares its tile with another cell";
            if (tile->parent() != &scene) return at(row, col) + ": its tile is not on the scene";
            if (tile->getRow() != row || tile->getCol() != col)
                return at(row, col) + " holds the tile of another cell";
            // The colour range applies to plain occupied cells only. Bombs and empty cells may
            // carry other values here.
            if (cell.occupied && !cell.bomb && (cell.colour < 0 || cell.colour > 8)) {
                return at(row, col) + " is occupied with colour " + std::to_string(cell.colour);
            }
            if (cell.bomb && !cell.occupied) return at(row, col) + " holds a bomb but is not occupied";
            if (cell.previewed) return at(row, col) + " is still previewed after the move";
        }
    }
    // The loop above has shown that every cell has its own tile among the scene's children. A
    // different total therefore means extra tiles: kBoardCells + 1 is one tile that belongs to no
    // cell.
    int tilesOnScene = 0;
    for (const engine::Node* child : scene.children()) {
        if (dynamic_cast<const LumoGameElement*>(child) != nullptr) ++tilesOnScene;
    }
    if (tilesOnScene != kBoardCells)
        return "the scene holds " + std::to_string(tilesOnScene) + " board tiles";
    return std::nullopt;
}

std::optional<std::string> brokenTray(const LumoBoardScene& scene) {
    // Both sizes are checked before the loop, which indexes the scene's tray and the game's tray
    // with the same slot.
    if (scene.tray.size() != kTraySize)
        return "the tray holds " + std::to_string(scene.tray.size()) + " pieces";
    if (scene.boardState().tray.count != kTraySize)
        return "the game's tray holds " + std::to_string(scene.boardState().tray.count) + " shapes";
    std::set<const LumoPendingPoint*> seen;
    for (int slot = 0; slot < kTraySize; ++slot) {
        const LumoPendingPoint* piece = scene.tray[static_cast<std::size_t>(slot)];
        if (piece == nullptr || !seen.insert(piece).second)
            return std::string("the tray holds a piece twice or none");
        if (piece->parent() != &scene) return std::string("a tray piece is not on the scene");
        if (piece->shape == nullptr) return std::string("a tray piece has no shape");
        // Compares pointers: the piece must show the very shape object in the game's tray, not
        // just one with the same group and index.
        if (piece->shape != scene.boardState().tray.at(slot))
            return "tray slot " + std::to_string(slot) + " shows another shape than the game's";
    }
    return std::nullopt;
}

}  // namespace

// The order matters: recordMismatch reads the shape of the tray pieces directly, and brokenTray
// has by then ruled out a null piece.
std::optional<std::string> brokenInvariant(const LumoBoardScene& scene) {
    if (auto e = brokenCells(scene)) return e;
    if (auto e = brokenTray(scene)) return e;
    if (auto e = recordMismatch(scene)) return "the saved record does not describe the board: " + *e;
    return std::nullopt;
}

std::optional<int> scoreLabelValue(const LumoBoardScene& scene) {
    if (scene.curScoreLabel == nullptr) return std::nullopt;
    const std::string& text = scene.curScoreLabel->text();
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number that fits an int. "120" gives 120, while "12a" stops at
    // the letter and gives none, as do an empty text and a number too large.
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace lumo::script::game
