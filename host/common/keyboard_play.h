#pragma once
// Playing with the keyboard alone, for every host: 1, 2 and 3 pick a tray piece, the arrow
// keys move it over the board with the game's own landing preview, Space drops it, and the
// same number again puts it back. The host sends the touches a mouse drag would send
// (touch 0), so every rule stays the game's. The keys work only in a game scene with no
// dialog open; there the game ignores keys, so Escape, Backspace and Enter keep their
// meaning. The target keeps the whole piece on the board, and a frame around each of its
// cells shows where it goes: gold where it fits, red where the drop would send it home.
#include <utility>
#include <vector>

#include "engine/geometry.h"
#include "engine/object.h"
#include "model/GameRecords.h"

namespace engine {
class Node;
}

namespace lumo::host {

/// The play keys, as each host maps its own key codes to them.
enum class PlayKey { Piece1, Piece2, Piece3, Left, Right, Up, Down, Drop };
/// The touch the keyboard's drag uses: the mouse's.
constexpr int kKeyboardTouch = 0;

class KeyboardPlay {
public:
    KeyboardPlay() = default;
    KeyboardPlay(const KeyboardPlay&) = delete;
    KeyboardPlay& operator=(const KeyboardPlay&) = delete;
    ~KeyboardPlay();

    /// A play key went down; true when the game could take it.
    bool keyDown(PlayKey key);
    /// Once after every frame: the lifted piece moves to the target once its lift is over.
    void frame();
    /// The mouse button goes down: both would be touch 0, so a held piece goes back first.
    void mouseDown();
    /// Escape released: a held piece goes back; else Escape's way out (escape_key.h). True
    /// when the game should not also see it as the back key.
    bool escape();

    [[nodiscard]] bool holding() const { return slot_ >= 0; }
    /// A piece is held and still waits for its lift: the host must keep the frames coming.
    [[nodiscard]] bool lifting() const { return holding() && !lifted_; }
    [[nodiscard]] int targetRow() const { return row_; }
    [[nodiscard]] int targetCol() const { return col_; }
    /// The frames around the piece's cells while a piece is held, else null.
    [[nodiscard]] engine::Node* cursor() const { return cursor_.get(); }
    /// Whether the held piece fits where the cursor stands (false with none held).
    [[nodiscard]] bool targetFits() const;

private:
    /// The anchor cells from which every cell of the piece is on the board.
    struct Reach {
        int firstRow = 0, lastRow = kBoardRows - 1, firstCol = 0, lastCol = kBoardCols - 1;
    };
    static Reach reachOf(const std::vector<std::pair<int, int>>& cells);
    void keepOnBoard();
    [[nodiscard]] bool fitsAtTarget() const;
    static bool gameTakesKeys();
    void pick(int slot);
    void putBack();
    void drop();
    void moveTarget(int rows, int cols);
    void sendMove();
    void placeCursor();
    void forget();

    int slot_ = -1;
    std::vector<std::pair<int, int>> cells_;  // the held piece's, from its anchor cell
    int row_ = 4;
    int col_ = 4;
    Reach reach_;
    long framesHeld_ = 0;
    bool lifted_ = false;
    engine::Vec2 start_;
    engine::Vec2 grip_;  // the piece's anchor cell minus the touch, once lifted
    engine::Vec2 touch_;
    engine::Retained<engine::Node> cursor_;
};

}  // namespace lumo::host
