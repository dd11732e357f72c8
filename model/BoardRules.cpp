/*
 * Answers where a piece fits and which lines are full, working on plain cells and changing none of
 * its inputs. findFit runs fitAt over the board from cell 0 until one position fits; findFullLines
 * stands apart and looks at occupied cells alone. Results come back by value, so showing marks or
 * clearing lines is left to the caller.
 */
#include "model/BoardRules.h"

#include <utility>

namespace BoardRules {
namespace {

bool isFree(const BoardCell& cell) {
    return !cell.occupied && !cell.previewed;
}

}  // namespace

Fit fitAt(const BoardCells& board, const Footprint& piece, int row, int col) {
    Fit fit;
    // The bounds test must come first, since the cell index is valid only for a position on the
    // board. A failure here returns no marks.
    if (!onBoard(row, col) || !isFree(board[static_cast<std::size_t>(cellIndex(row, col))])) return fit;
    if (piece.shape == nullptr) return fit;

    const auto& cells = piece.shape->cells;
    // The anchor lies in the first filled row, so rows above it hold nothing; columns left
    // of it are reached through negative offsets.
    for (int r = piece.anchorRow; r < LumoPendingHead::kSize; ++r) {
        const int boardRow = row + (r - piece.anchorRow);
        bool blocked = false;
        for (int c = 0; c < LumoPendingHead::kSize; ++c) {
            if (cells[r][c] < 1) continue;
            // With the anchor in shape column 1 and col 4, shape column 0 lands on board column 4
            // + (0 - 1) = 3.
            const int boardCol = col + (c - piece.anchorCol);
            if (!onBoard(boardRow, boardCol)) return fit;
            const int cell = cellIndex(boardRow, boardCol);
            if (!isFree(board[static_cast<std::size_t>(cell)])) {
                blocked = true;
                continue;
            }
            fit.marked.push(cell);
        }
        if (blocked) return fit;
    }
    fit.fits = true;
    return fit;
}

Search findFit(const BoardCells& board, const Footprint& piece) {
    // A test leaves only its own marks: before each one, the previews of empty cells go.
    BoardCells cleared = board;
    for (BoardCell& cell : cleared) {
        if (!cell.occupied) cell.previewed = false;
    }
    Search search;
    for (int cell = 0; cell < kBoardCells; ++cell) {
        Fit fit = fitAt(cleared, piece, cell / kBoardCols, cell % kBoardCols);
        search.marked = fit.marked;
        if (fit.fits) {
            search.cell = cell;
            break;
        }
    }
    return search;
}

FullLines findFullLines(const BoardCells& board) {
    FullLines lines;
    std::array<bool, kBoardCells> listed{};
    const auto collect = [&](auto cellOf) {
        // The line is gathered apart first, so an unoccupied cell can end the walk with neither
        // the count nor the list touched.
        CellList<kBoardCols> line;
        for (int i = 0; i < kBoardCols; ++i) {
            const auto [row, col] = cellOf(i);
            const int cell = cellIndex(row, col);
            if (!board[static_cast<std::size_t>(cell)].occupied) return;
            line.push(cell);
        }
        ++lines.count;
        for (const std::int8_t cell : line) {
            // One full row crossing one full column gives a count of 2 but 10 + 10 - 1 = 19 cells.
            // Listing each cell once also keeps the list within its kBoardCells capacity.
            if (std::exchange(listed[static_cast<std::size_t>(cell)], true)) continue;
            lines.cells.push(cell);
        }
    };
    // Both walks take kBoardCols steps, so the column walk relies on the board being as tall as it
    // is wide.
    for (int row = 0; row < kBoardRows; ++row) collect([row](int i) { return std::pair{row, i}; });
    for (int col = 0; col < kBoardCols; ++col) collect([col](int i) { return std::pair{i, col}; });
    return lines;
}

}  // namespace BoardRules
