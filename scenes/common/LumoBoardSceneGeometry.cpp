// The board's and the tray's geometry: cell centres, the cell under a point, the slots.
#include <algorithm>
#include <cmath>

#include "board/LumoGameElement.h"
#include "core/GameManage.h"
#include "engine/stage.h"
#include "pieces/LumoPendingPoint.h"
#include "scenes/common/LumoBoardScene.h"

namespace {
constexpr double kCell = kCellSize;
constexpr double kHalfCell = kCell / 2;

// Far beyond the board either way; keeps the conversion to int defined for any point.
int cellIndex(double value) {
    if (std::isnan(value)) return -1;
    return static_cast<int>(std::ceil(std::clamp(value, -1.0e6, 1.0e6)));
}
}  // namespace

void LumoBoardScene::setGeometry() {
    const double width = engine::Stage::shared().view().visibleSize().width;
    const double offsetY = GameManage::offsetY;
    // The board sits one unit right of the middle (297 is four and a half cells).
    boardOrigin = {static_cast<float>(width * 0.5 - 297 + 1),
                   static_cast<float>(offsetY + 896 + 132 - 13.2 + 1)};
    trayCentre = {static_cast<float>(width * 0.5), static_cast<float>(offsetY + 243.2 - 10)};
    leftSlot = slotRect(0);
    centreSlot = slotRect(1);
    rightSlot = slotRect(2);
}

engine::Rect LumoBoardScene::slotRect(int slot) const {
    const float half = kSlotSize * 0.5f;
    return {{trayCentre.x + slotOffsets[slot] * kCellSize - half, trayCentre.y - half},
            {kSlotSize, kSlotSize}};
}

engine::Vec2 LumoBoardScene::getPointByRowCol(int row, int col) const {
    return {static_cast<float>(col) * kCellSize + boardOrigin.x,
            boardOrigin.y - static_cast<float>(row) * kCellSize};
}

void LumoBoardScene::getRowAndColByPoint(engine::Vec2 point, int& row, int& col) const {
    // A cell owns its right and bottom edges: ceil puts a point exactly on them inside.
    const float down = boardOrigin.y - point.y;
    const float right = point.x - boardOrigin.x;
    row = cellIndex((static_cast<double>(down) - kHalfCell) / kCell);
    col = cellIndex((static_cast<double>(right) - kHalfCell) / kCell);
}

BoardRules::BoardCells LumoBoardScene::boardCells() const {
    BoardRules::BoardCells cells;
    for (std::size_t cell = 0; cell < board.size(); ++cell) {
        if (const LumoGameElement* tile = board[cell])
            cells[cell] = {true, tile->isOccupied, tile->isPreviewed};
    }
    return cells;
}

BoardRules::Footprint LumoBoardScene::footprintOf(const LumoPendingPoint& piece) {
    return {piece.shape, piece.anchorRow, piece.anchorCol};
}

LumoGameElement* LumoBoardScene::tileAt(int row, int col) const {
    if (row < 0 || row >= kBoardRows || col < 0 || col >= kBoardCols) return nullptr;
    return board[static_cast<std::size_t>(row * kBoardCols + col)];
}

engine::Vec2 LumoBoardScene::anchorPoint(const LumoPendingPoint* piece) const {
    if (piece->anchorTile == nullptr) return piece->position();
    return toLocal(piece->anchorTile->anchorInWorld());
}

engine::Vec2 LumoBoardScene::scoreLabelPoint() const {
    if (selectedPiece == nullptr) return boardOrigin;
    const LumoPendingPoint& piece = *selectedPiece;
    // The column sum is truncated toward zero: the label sits about half the piece's width
    // right of its anchor column, over its bottom row.
    const int column = static_cast<int>(piece.matchCol + piece.colSpan * 0.5);
    const double x = column * kCell + static_cast<double>(boardOrigin.x);
    const float y = boardOrigin.y - static_cast<float>(piece.matchRow + piece.rowSpan) * kCellSize;
    return {static_cast<float>(x), y};
}
