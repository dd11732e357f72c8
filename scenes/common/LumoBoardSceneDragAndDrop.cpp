// One move: the touch handlers, the fit test, the preview and the drop.
#include <algorithm>
#include <cstdint>

#include "board/LumoGameElement.h"
#include "core/GameManage.h"
#include "pieces/LumoPendingPoint.h"
#include "scenes/common/LumoBoardScene.h"

namespace {
constexpr float kPreviewOpacity = 90.0f;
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
        const auto slot = std::find(tray.begin(), tray.end(), selectedPiece) - tray.begin();
        journal_.placed(static_cast<int>(slot), selectedPiece->matchRow, selectedPiece->matchCol);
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
    for (int cell = 0; cell < kBoardCells; ++cell) {
        if (!cellAt(cell).previewed) continue;
        if (place) {
            // The faint preview layer stays underneath the full colour.
            colourCell(cell, colour);
            cellAt(cell).occupied = true;
        }
        cellAt(cell).previewed = false;
    }
}

bool LumoBoardScene::fitPieceAt(LumoPendingPoint* piece, int row, int col) {
    const BoardRules::Fit fit = BoardRules::fitAt(state_.cells, footprintOf(*piece), row, col);
    markPreviewed(fit.marked);
    return fit.fits;
}

void LumoBoardScene::markPreviewed(const BoardRules::Marks& marks) {
    for (const std::int8_t cell : marks) cellAt(cell).previewed = true;
}

std::pair<int, int> LumoBoardScene::cellUnderDraggedPiece() const {
    std::pair<int, int> cell;
    getRowAndColByPoint(anchorPoint(selectedPiece), cell.first, cell.second);
    return cell;
}

bool LumoBoardScene::showDraggedPieceAt(int row, int col) {
    resetTipsTiles();
    if (!BoardRules::onBoard(row, col) || !fitPieceAt(selectedPiece, row, col)) return false;
    selectedPiece->matchRow = row;
    selectedPiece->matchCol = col;
    showTipsTiles();
    return true;
}

bool LumoBoardScene::previewDraggedPiece() {
    const auto [row, col] = cellUnderDraggedPiece();
    if (row == lastMatchRow && col == lastMatchCol) return false;  // the preview shown stays
    lastMatchRow = row;
    lastMatchCol = col;
    return showDraggedPieceAt(row, col);
}

bool LumoBoardScene::fitDraggedPieceOnDrop() {
    const auto [row, col] = cellUnderDraggedPiece();
    return showDraggedPieceAt(row, col);
}

bool LumoBoardScene::fitsNowhere(LumoPendingPoint* piece) {
    const BoardRules::Search search = BoardRules::findFit(state_.cells, footprintOf(*piece));
    // The marks of the last cell tried stay, as the test leaves them.
    resetTipsTiles();
    markPreviewed(search.marked);
    return !search.cell.has_value();
}

void LumoBoardScene::showTipsTiles() {
    if (selectedPiece == nullptr || selectedPiece->shape == nullptr) return;
    const eTileColorType colour = selectedPiece->shape->group;
    for (int cell = 0; cell < kBoardCells; ++cell) {
        if (!cellAt(cell).previewed) continue;
        colourCell(cell, colour);
        if (LumoGameElement* tile = tiles_[static_cast<std::size_t>(cell)]) tile->setChildOpacity(kPreviewOpacity);
    }
}

void LumoBoardScene::resetTipsTiles() {
    for (int cell = 0; cell < kBoardCells; ++cell) {
        if (cellAt(cell).occupied) continue;
        cellAt(cell).previewed = false;
        colourCell(cell, kNoTileColour);
    }
}
