// One move: the touch handlers, the fit test, the preview, the drop, and the full rows and
// columns it completes with the move's points. The explosions and the floating label are
// ClearingExplosions and PointsLabel; the end-of-game test that the move schedules is in
// LumoBoardSceneEndAndContinue.cpp.
#include <algorithm>
#include <cstdint>

#include "board/LumoGameElement.h"
#include "core/GameManage.h"
#include "model/CheckedMath.h"
#include "pieces/LumoPendingPoint.h"
#include "scenes/common/LumoBoardScene.h"
#include "scenes/common/PointsLabel.h"

namespace {
constexpr float kPreviewOpacity = 90.0f;
constexpr float kTestAfterLineSeconds = 0.8f;
constexpr float kTestAfterMoveSeconds = 0.4f;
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
        if (LumoGameElement* tile = tiles_[static_cast<std::size_t>(cell)])
            tile->setChildOpacity(kPreviewOpacity);
    }
}

void LumoBoardScene::resetTipsTiles() {
    for (int cell = 0; cell < kBoardCells; ++cell) {
        if (cellAt(cell).occupied) continue;
        cellAt(cell).previewed = false;
        colourCell(cell, kNoTileColour);
    }
}

void LumoBoardScene::checkToCrush() {
    const BoardRules::FullLines lines = BoardRules::findFullLines(state_.cells);
    lineCount = lines.count;
    pushToCrushList({lines.cells.begin(), lines.cells.end()});

    if (!crushList.empty()) {
        crushPendingTiles();
        return;
    }
    if (selectedPiece == nullptr) return;
    scoreMove(0);
    runDelayed(kTestAfterMoveSeconds, [this] { checkGameOver(); });
    afterMoveWithoutLine();
}

void LumoBoardScene::scoreMove(int lines) {
    // At most 20 lines and 25 tiles: no overflow in the points, but the sum saturates.
    const int points = BoardRules::movePoints(lines, selectedPiece->getScore());
    state_.score = checked::saturatingAdd(state_.score, points);
    animScore(scoreLabelPoint(), points);
}

engine::Vec2 LumoBoardScene::scoreLabelPoint() const {
    if (selectedPiece == nullptr) return boardOrigin;
    const LumoPendingPoint& piece = *selectedPiece;
    // The column sum is truncated toward zero: the label sits about half the piece's width
    // right of its anchor column, over its bottom row.
    const int column = static_cast<int>(piece.matchCol + piece.colSpan * 0.5);
    const double x = column * static_cast<double>(kCellSize) + static_cast<double>(boardOrigin.x);
    const float y = boardOrigin.y - static_cast<float>(piece.matchRow + piece.rowSpan) * kCellSize;
    return {static_cast<float>(x), y};
}

void LumoBoardScene::pushToCrushList(const std::vector<int>& cells) {
    for (const int cell : cells) {
        if (std::find(crushList.begin(), crushList.end(), cell) == crushList.end()) crushList.push_back(cell);
    }
}

void LumoBoardScene::crushPendingTiles() {
    explodeCrushList();
    runDelayed(kTestAfterLineSeconds, [this] { checkGameOver(); });
    if (selectedPiece == nullptr) return;
    scoreMove(lineCount);
}

void LumoBoardScene::explodeCrushList() {
    std::vector<engine::Vec2> cleared;
    cleared.reserve(crushList.size());
    for (const int cell : crushList) {
        LumoGameElement* tile = tiles_[static_cast<std::size_t>(cell)];
        if (tile != nullptr) tile->stopAllActions();
        colourCell(cell, kNoTileColour);  // empty at once; the explosion only decorates
        cellAt(cell).occupied = false;
        if (tile != nullptr) cleared.push_back(tile->position());
    }
    crushList.clear();
    explosions_.play(*this, cleared);
    GameManage::playSoundEffect("Explode.mp3");
}

void LumoBoardScene::animScore(engine::Vec2 point, int value) {
    PointsLabel::show(*this, point, value, topBarBottom_);
}
