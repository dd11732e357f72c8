#pragma once
// The board's rules over plain data, with no scene: which cells a piece would fill, which
// lines are full, what a move scores, and where a piece still fits. The game scenes ask
// them of their BoardState and apply what comes back; the replay and the runner's autoplay
// ask the same questions.
#include <array>
#include <cstdint>
#include <optional>

#include "model/BoardState.h"
#include "model/GameRecords.h"
#include "model/LumoPendingHead.h"

namespace BoardRules {

using ::BoardCells;

[[nodiscard]] constexpr bool onBoard(int row, int col) {
    return row >= 0 && row < kBoardRows && col >= 0 && col < kBoardCols;
}
[[nodiscard]] constexpr int cellIndex(int row, int col) {
    return row * kBoardCols + col;
}

/// A piece as the fit test sees it: its shape and the shape cell the piece is matched by
/// (its first filled cell in row-major order).
struct Footprint {
    const LumoPendingHead* shape = nullptr;
    int anchorRow = 0;
    int anchorCol = 0;
};

/// Cell indices in the order they were found; at most one per shape cell or board cell.
template <std::size_t Capacity>
struct CellList {
    std::array<std::int8_t, Capacity> cells{};
    int count = 0;

    void push(int cell) { cells[static_cast<std::size_t>(count++)] = static_cast<std::int8_t>(cell); }
    [[nodiscard]] const std::int8_t* begin() const { return cells.data(); }
    [[nodiscard]] const std::int8_t* end() const { return cells.data() + count; }
};
using Marks = CellList<LumoPendingHead::kSize * LumoPendingHead::kSize>;

struct Fit {
    bool fits = false;
    /// The cells the test marks as previewed. When it fails part-way, the ones it had
    /// marked by then: the scene shows them until its next reset, as a scene always has.
    Marks marked;
};

/// The fit test with the anchor cell on (row, col): the anchor cell and every cell the
/// shape covers must be on the board and neither occupied nor previewed; a shape row that meets
/// a blocked cell still marks its free ones, and a cell off the board ends the test at once.
[[nodiscard]] Fit fitAt(const BoardCells& board, const Footprint& piece, int row, int col);

struct Search {
    /// The first cell, row by row, on which the piece fits; none when it fits nowhere.
    std::optional<int> cell;
    /// The marks of the last cell tried: the fit, or the last failure.
    Marks marked;
};
/// Tries every cell in row-major order, each on the board as it is with every
/// preview of an unoccupied cell cleared.
[[nodiscard]] Search findFit(const BoardCells& board, const Footprint& piece);

struct FullLines {
    /// Full rows plus full columns.
    int count = 0;
    /// Their cells, rows from the top first, then columns from the left; each cell once.
    CellList<kBoardCells> cells;
};
/// A line is full when every cell of it is occupied.
[[nodiscard]] FullLines findFullLines(const BoardCells& board);

/// 10 per tile of the piece plus 50 n (n + 1) for n lines.
[[nodiscard]] constexpr int movePoints(int lines, int tiles) {
    return 10 * (lines * (5 * lines + 5) + tiles);
}

}  // namespace BoardRules
