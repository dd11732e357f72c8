// The saved Classic game: written after every placement, read when the scene is created.
#include "core/GameManage.h"
#include "scenes/classic/LumoClassicSence.h"

void LumoClassicSence::saveMatrixData() {
    MatrixData& record = GameManage::shared().playerMatrixData;
    const BoardCells& cells = boardCells();
    // Empty cells are written too, so nothing of an earlier board survives in the record.
    for (std::size_t cell = 0; cell < cells.size(); ++cell)
        record.cells[cell] = cells[cell].occupied ? cells[cell].colour : kEmptyCell;
    writeTrayTo(record.tray);
    // A score of 0 leaves the record's score alone; discardSavedGame has already set that to 0
    // when the game began.
    if (score() >= 1) record.score = score();
    GameManage::saveData();
}

void LumoClassicSence::loadFromArchieve() {
    const MatrixData& record = GameManage::shared().playerMatrixData;
    beginResume(record.score);

    // Has to come before layCell, because it empties every cell of the board and makes the tiles
    // that layCell colours.
    createBoardTiles();
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            const std::int32_t value = record.cells[row * kBoardCols + col];
            if (value < 0) continue;  // empty; any negative value counts as -1
            BoardCell cell;
            cell.recolour(value);
            cell.occupied = true;
            layCell(row, col, cell);
        }
    }
    dealTrayFromRecord(record.tray);
    finishDeal();
}
