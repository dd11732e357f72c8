#pragma once
// Between the board as data and the saved records: what a move writes and what a resumed
// game reads back. The records' bytes are the stored format (GameRecords.h).
#include "model/BoardState.h"
#include "model/GameRecords.h"

namespace BoardRecords {

/// Writes the cells, the tray when it is full and the score when it is 1 or more; the
/// record keeps what it held for the rest.
void write(const BoardState& state, MatrixData& record);
/// As above; only a bomb writes all three fields of its cell, an ordinary or empty cell
/// only the colour. The moves since the last bomb are the scene's to write.
void write(const BoardState& state, BombMatrixData& record);

/// The occupied cells a record holds; any negative colour is an empty cell.
[[nodiscard]] BoardCells cellsOf(const MatrixData& record);
/// As above; a cell is a bomb only when its colour is 12 and its flag 1.
[[nodiscard]] BoardCells cellsOf(const BombMatrixData& record);

}  // namespace BoardRecords
