/*
 * Copies a board into a saved record and rebuilds cells from one. Both write overloads change the
 * caller's record in place and share writeTray, so whatever they skip keeps its earlier value.
 * Both cellsOf overloads start from blank cells and fill in the occupied ones; they return cells
 * alone, so tray and score are not restored here.
 */
#include "model/BoardRecords.h"

#include "model/LumoPendingHead.h"

namespace BoardRecords {
namespace {

void writeTray(const TrayShapes& tray, TraySlot (&slots)[kTraySize]) {
    // Once a piece has been placed the count is below kTraySize, and the slots go on describing
    // the last full tray that was written.
    if (tray.count < kTraySize) return;
    for (int slot = 0; slot < kTraySize; ++slot) {
        const LumoPendingHead* shape = tray.at(slot);
        if (shape == nullptr) continue;
        slots[slot] = {shape->group, shape->shapeIndex};
    }
}

}  // namespace

void write(const BoardState& state, MatrixData& record) {
    for (std::size_t cell = 0; cell < state.cells.size(); ++cell)
        record.cells[cell] = state.cells[cell].occupied ? state.cells[cell].colour : kEmptyCell;
    writeTray(state.tray, record.tray);
    if (state.score >= 1) record.score = state.score;
}

void write(const BoardState& state, BombMatrixData& record) {
    for (std::size_t cell = 0; cell < state.cells.size(); ++cell) {
        const BoardCell& board = state.cells[cell];
        BombCell& saved = record.cells[cell];
        // Readers ignore the other two fields unless the colour says bomb.
        if (!board.occupied) {
            saved.colour = kEmptyCell;
        } else if (board.bomb) {
            saved = BombCell{kBombColour, 1, board.bombCount};
        } else {
            // An old flag and count may stay behind. They do no harm, because a frame number of 0
            // to 8 is not the bomb colour 12, which cellsOf also asks for.
            saved.colour = board.colour;
        }
    }
    writeTray(state.tray, record.tray);
    if (state.score >= 1) record.score = state.score;
}

BoardCells cellsOf(const MatrixData& record) {
    BoardCells cells{};
    for (std::size_t cell = 0; cell < cells.size(); ++cell) {
        if (record.cells[cell] < 0) continue;
        cells[cell].recolour(record.cells[cell]);
        cells[cell].occupied = true;
    }
    return cells;
}

BoardCells cellsOf(const BombMatrixData& record) {
    BoardCells cells{};
    for (std::size_t cell = 0; cell < cells.size(); ++cell) {
        const BombCell& saved = record.cells[cell];
        if (saved.colour < 0) continue;
        if (saved.colour == kBombColour && saved.isBomb == 1) {
            // The colour stays -1, as it does on a bomb that was never an ordinary tile.
            cells[cell].bomb = true;
            // The stored count is set directly, as becomeBomb would start the bomb again at 9.
            cells[cell].bombCount = saved.bombCount;
        } else {
            cells[cell].recolour(saved.colour);  // a 12 that is no bomb shows frame 8
        }
        cells[cell].occupied = true;
    }
    return cells;
}

}  // namespace BoardRecords
