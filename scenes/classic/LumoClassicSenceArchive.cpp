// The saved Classic game: written after every placement, read when the scene is created.
#include "board/LumoGameElement.h"
#include "core/GameManage.h"
#include "scenes/classic/LumoClassicSence.h"

void LumoClassicSence::saveMatrixData() {
    MatrixData& record = GameManage::shared().playerMatrixData;
    for (std::size_t cell = 0; cell < board.size(); ++cell) {
        const LumoGameElement* tile = board[cell];
        record.cells[cell] = tile != nullptr && tile->isOccupied ? tile->colour : kEmptyCell;
    }
    writeTrayTo(record.tray);
    if (score >= 1) record.score = score;
    GameManage::saveData();
}

void LumoClassicSence::loadFromArchieve() {
    const MatrixData& record = GameManage::shared().playerMatrixData;
    beginResume(record.score);

    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            if (cellMask[row][col] < 1) continue;
            LumoGameElement* tile = createBoardTile(row, col);
            if (tile == nullptr) continue;
            const std::int32_t value = record.cells[row * kBoardCols + col];
            if (value < 0) continue;  // empty; any negative value counts as -1
            tile->setMyColor(value);
            tile->isOccupied = true;
        }
    }
    dealTrayFromRecord(record.tray);
    finishDeal();
}
