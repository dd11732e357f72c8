// One move: the touch handlers, the fit test, the preview and the drop.
#include "board/LumoGameElement.h"
#include "core/GameManage.h"
#include "pieces/LumoPendingPoint.h"
#include "scenes/common/LumoBoardScene.h"

namespace {
constexpr float kPreviewOpacity = 90.0f;

bool onBoard(int row, int col) {
    return row >= 0 && row < kBoardRows && col >= 0 && col < kBoardCols;
}
}  // namespace

bool LumoBoardScene::onTouchBegan(const engine::Touch& touch) {
    if (isBusy) return true;
    int& activeId = activeTouch();
    if (activeId != -1 && activeId != touch.id) return true;  // a second finger is ignored

    const engine::Vec2 at = toLocal(touch.location);
    for (LumoPendingPoint* piece : tray) {
        if (!piece->touchRect.contains(at)) continue;
        if (piece == selectedPiece) return true;
        if (selectedPiece != nullptr) fadeOut(selectedPiece);
        selectedPiece = piece;
        fadeIn(piece, at);
        activeId = touch.id;
        return true;
    }
    if (selectedPiece != nullptr) sendSelectedHome();
    return true;
}

void LumoBoardScene::onTouchMoved(const engine::Touch& touch) {
    if (isBusy) {
        if (selectedPiece != nullptr) sendSelectedHome();
        return;
    }
    if (touch.id != activeTouch() || selectedPiece == nullptr) return;
    selectedPiece->setPosition(toLocal(touch.location) + selectedPiece->getOffsetSize());
    previewDraggedPiece();
}

void LumoBoardScene::onTouchEnded(const engine::Touch& touch) {
    int& activeId = activeTouch();
    if (isBusy) {
        if (selectedPiece != nullptr) sendSelectedHome();
        activeId = -1;
        return;
    }
    if (touch.id != activeId) return;
    if (selectedPiece == nullptr) {
        activeId = -1;
        return;
    }

    // Where the last move left the piece decides, not where the finger lifts.
    const bool placed = fitDraggedPieceOnDrop();
    placePreviewedCells(placed);
    if (placed) {
        removePendingNode(selectedPiece);
        checkToCrush();
        GameManage::playSoundEffect("Move-Success.mp3");
        saveMatrixData();
        selectedPiece = nullptr;
    } else {
        GameManage::playSoundEffect("Move-Fail.mp3");
        sendSelectedHome();
    }
    activeId = -1;
}

void LumoBoardScene::onTouchCancelled(const engine::Touch& touch) {
    // The system took the touch away (a call, a scene change): the drag ends like a touch
    // that places nothing, without the failure sound, so no piece is left hanging in the
    // air and the next touch starts afresh.
    int& activeId = activeTouch();
    if (touch.id != activeId) return;
    if (selectedPiece != nullptr) {
        resetTipsTiles();
        sendSelectedHome();
    }
    activeId = -1;
}

void LumoBoardScene::sendSelectedHome() {
    fadeOut(selectedPiece);
    selectedPiece = nullptr;
}

void LumoBoardScene::placePreviewedCells(bool place) {
    const eTileColorType colour =
        selectedPiece->shape != nullptr ? selectedPiece->shape->group : kNoTileColour;
    for (LumoGameElement* tile : board) {
        if (tile == nullptr || !tile->isPreviewed) continue;
        if (place) {
            // The faint preview layer stays underneath the full colour.
            tile->setMyColor(colour);
            tile->isOccupied = true;
        }
        tile->isPreviewed = false;
    }
}

bool LumoBoardScene::fitPieceAt(LumoPendingPoint* piece, int row, int col) {
    LumoGameElement* anchorCell = tileAt(row, col);
    if (anchorCell == nullptr || anchorCell->isOccupied || anchorCell->isPreviewed) return false;
    if (piece->shape == nullptr) return false;

    const auto& cells = piece->shape->cells;
    // The anchor lies in the first filled row, so rows above it hold nothing; columns left
    // of it are reached through negative offsets.
    for (int r = piece->anchorRow; r < LumoPendingHead::kSize; ++r) {
        const int boardRow = row + (r - piece->anchorRow);
        bool blocked = false;
        for (int c = 0; c < LumoPendingHead::kSize; ++c) {
            if (cells[r][c] < 1) continue;
            const int boardCol = col + (c - piece->anchorCol);
            if (!onBoard(boardRow, boardCol)) return false;
            LumoGameElement* tile = tileAt(boardRow, boardCol);
            if (tile == nullptr || tile->isOccupied || tile->isPreviewed) {
                blocked = true;
                continue;
            }
            tile->isPreviewed = true;
        }
        if (blocked) return false;
    }
    return true;
}

bool LumoBoardScene::previewDraggedPiece() {
    int row = 0;
    int col = 0;
    getRowAndColByPoint(anchorPoint(selectedPiece), row, col);
    if (row == lastMatchRow && col == lastMatchCol) return false;  // the preview shown stays
    lastMatchRow = row;
    lastMatchCol = col;
    resetTipsTiles();
    if (!onBoard(row, col) || !fitPieceAt(selectedPiece, row, col)) return false;
    selectedPiece->matchRow = row;
    selectedPiece->matchCol = col;
    showTipsTiles();
    return true;
}

bool LumoBoardScene::fitDraggedPieceOnDrop() {
    int row = 0;
    int col = 0;
    getRowAndColByPoint(anchorPoint(selectedPiece), row, col);
    resetTipsTiles();
    if (!onBoard(row, col) || !fitPieceAt(selectedPiece, row, col)) return false;
    selectedPiece->matchRow = row;
    selectedPiece->matchCol = col;
    showTipsTiles();
    return true;
}

bool LumoBoardScene::fitsNowhere(LumoPendingPoint* piece) {
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            if (tileAt(row, col) == nullptr) continue;
            resetTipsTiles();
            if (fitPieceAt(piece, row, col)) return false;  // the marks of this fit stay
        }
    }
    return true;
}

void LumoBoardScene::showTipsTiles() {
    if (selectedPiece == nullptr || selectedPiece->shape == nullptr) return;
    const eTileColorType colour = selectedPiece->shape->group;
    for (LumoGameElement* tile : board) {
        if (tile == nullptr || !tile->isPreviewed) continue;
        tile->setMyColor(colour);
        tile->setChildOpacity(kPreviewOpacity);
    }
}

void LumoBoardScene::resetTipsTiles() {
    for (LumoGameElement* tile : board) {
        if (tile == nullptr || tile->isOccupied) continue;
        tile->isPreviewed = false;
        tile->setMyColor(kNoTileColour);
    }
}
