// Full rows and columns: the line test, the clearing of the crush list, and the points of
// a move. The explosions and the floating label are ClearingExplosions and PointsLabel.
#include <algorithm>
#include <cstdint>

#include "board/LumoGameElement.h"
#include "core/GameManage.h"
#include "model/CheckedMath.h"
#include "pieces/LumoPendingPoint.h"
#include "scenes/common/LumoBoardScene.h"
#include "scenes/common/PointsLabel.h"

namespace {
constexpr float kTestAfterLineSeconds = 0.8f;
constexpr float kTestAfterMoveSeconds = 0.4f;
}  // namespace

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
