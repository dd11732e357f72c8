// The saved Bomb game: written after every placement, read when the scene is created.
#include "board/LumoGameElement.h"
#include "core/GameManage.h"
#include "scenes/bomb/LumoBombSence.h"

void LumoBombSence::saveMatrixData() {
    BombMatrixData& record = GameManage::shared().playerBombMatrixData;
    for (std::size_t cell = 0; cell < board.size(); ++cell) {
        const LumoGameElement* tile = board[cell];
        BombCell& saved = record.cells[cell];
        // Only a bomb writes all three fields; readers ignore the other two unless the
        // colour says bomb, so an ordinary or empty cell leaves them as they were.
        if (tile == nullptr || !tile->isOccupied) {
            saved.colour = kEmptyCell;
        } else if (tile->isBomb) {
            saved = BombCell{kBombColour, 1, tile->bombCount};
        } else {
            saved.colour = tile->colour;
        }
    }
    writeTrayTo(record.tray);
    record.movesSinceBomb = movesSinceBomb;
    if (score >= 1) record.score = score;
    GameManage::saveData();
}

void LumoBombSence::loadFromArchieve() {
    const BombMatrixData& record = GameManage::shared().playerBombMatrixData;
    beginResume(record.score);

    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            if (cellMask[row][col] < 1) continue;
            LumoGameElement* tile = createBoardTile(row, col);
            if (tile == nullptr) continue;
            const BombCell& saved = record.cells[row * kBoardCols + col];
            if (saved.colour < 0) continue;  // empty; any negative value counts as -1
            if (saved.colour == kBombColour && saved.isBomb == 1) {
                // A count of 0 or less explodes on the spot (sound and look only): the move
                // that took it there has had its shake already.
                tile->changeToBomb();
                tile->setBombCount(saved.bombCount);
            } else {
                tile->setMyColor(saved.colour);  // a 12 that is no bomb shows frame 8
            }
            tile->isOccupied = true;
        }
    }
    // Taken as it comes, INT_MIN and INT_MAX included: counting on from it saturates.
    movesSinceBomb = record.movesSinceBomb;
    dealTrayFromRecord(record.tray);
    finishDeal();
}
