// The saved Bomb game: written after every placement, read when the scene is created.
#include "core/GameManage.h"
#include "scenes/bomb/LumoBombSence.h"

void LumoBombSence::saveMatrixData() {
    BombMatrixData& record = GameManage::shared().playerBombMatrixData;
    const BoardCells& cells = boardCells();
    for (std::size_t cell = 0; cell < cells.size(); ++cell) {
        const BoardCell& state = cells[cell];
        BombCell& saved = record.cells[cell];
        // Only a bomb writes all three fields; readers ignore the other two unless the
        // colour says bomb, so an ordinary or empty cell leaves them as they were.
        if (!state.occupied) {
            saved.colour = kEmptyCell;
        } else if (state.bomb) {
            saved = BombCell{kBombColour, 1, state.bombCount};
        } else {
            saved.colour = state.colour;
        }
    }
    writeTrayTo(record.tray);
    record.movesSinceBomb = movesSinceBomb;
    if (score() >= 1) record.score = score();
    GameManage::saveData();
}

void LumoBombSence::loadFromArchieve() {
    const BombMatrixData& record = GameManage::shared().playerBombMatrixData;
    beginResume(record.score);

    createBoardTiles();
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            const BombCell& saved = record.cells[row * kBoardCols + col];
            if (saved.colour < 0) continue;  // empty; any negative value counts as -1
            BoardCell cell;
            if (saved.colour == kBombColour && saved.isBomb == 1) {
                // A count of 0 or less explodes on the spot (sound and look only): the move
                // that took it there has had its shake already.
                cell.bomb = true;
                cell.bombCount = saved.bombCount;
            } else {
                cell.recolour(saved.colour);  // a 12 that is no bomb shows frame 8
            }
            cell.occupied = true;
            layCell(row, col, cell);
        }
    }
    // Taken as it comes, INT_MIN and INT_MAX included: counting on from it saturates.
    movesSinceBomb = record.movesSinceBomb;
    dealTrayFromRecord(record.tray);
    finishDeal();
}
