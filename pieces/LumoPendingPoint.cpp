/*
 * Builds a piece's tile sprites from its shape and measures them in the same pass. `shape` must be
 * set before `configData`, and the slot position and finger offset are meaningful only after it,
 * since they read the spans it stores. Touches change nothing but the scale of the tiles.
 */
#include "pieces/LumoPendingPoint.h"

#include <algorithm>

#include "engine/actions.h"
#include "model/GameRecords.h"

namespace {
// Centre of matrix cell (0, 0). Two columns of 66 make 132, so column 2 sits at x = 0.
constexpr engine::Vec2 kOrigin{-132.0f, 99.0f};
constexpr float kPickedUpScale = 0.8f;
constexpr float kTileScaleSeconds = 0.1f;
}  // namespace

bool LumoPendingPoint::init() {
    setAnchor({0.5f, 0.5f});
    return true;
}

// y falls as the row grows: row 1, column 3 gives (66, 33).
engine::Vec2 LumoPendingPoint::getPointByRowCol(int row, int col) const {
    return {static_cast<float>(col) * kCellSize + origin.x, origin.y - static_cast<float>(row) * kCellSize};
}

// Call once per piece: tiles are added without removing earlier ones, and the anchor is set only
// while it is null.
void LumoPendingPoint::configData() {
    if (shape == nullptr) return;
    tileCount = 0;
    // Start values outside the tiles' range of -132 to 132, so the first tile replaces both.
    minX = 10000;
    maxX = -10000;
    origin = kOrigin;
    int smallestCol = LumoPendingHead::kSize;
    int largestCol = 0;
    int firstRow = 0;
    int lastRow = 0;

    for (int row = 0; row < LumoPendingHead::kSize; ++row) {
        for (int col = 0; col < LumoPendingHead::kSize; ++col) {
            if (!shape->hasTile(row, col)) continue;
            LumoPendingElement* tile = LumoPendingElement::create(row, col);
            if (tile == nullptr) continue;
            tiles[row][col] = tile;
            const engine::Vec2 at = getPointByRowCol(row, col);
            tile->setPosition(at);
            tile->setMyColor(shape->group);
            tile->setAnchor({0.5f, 0.5f});
            addChild(tile, kTileOrder);
            // The first tile in row order becomes the anchor, the same choice the replay makes for
            // its footprint.
            if (anchorTile == nullptr) {
                anchorTile = tile;
                anchorRow = row;
                anchorCol = col;
                firstRow = row;
            }
            smallestCol = std::min(smallestCol, col);
            largestCol = std::max(largestCol, col);
            minX = std::min(minX, static_cast<int>(at.x));
            maxX = std::max(maxX, static_cast<int>(at.x));
            ++tileCount;
            lastRow = row;
        }
    }

    // Spans are differences, not counts: a lying bar of 3 has colSpan 2 and width 132.
    colSpan = largestCol - smallestCol;
    colSpanAsFloat = static_cast<float>(colSpan);
    rowSpan = lastRow - firstRow;
    pieceSize.width = static_cast<float>(colSpan) * kCellSize;
    // Pieces of one or two rows get a fixed 99, so even a flat bar is lifted clear of the finger.
    pieceSize.height = rowSpan < 2 ? 99.0f : static_cast<float>(rowSpan) * kCellSize;
    maxCol = largestCol;
    minCol = smallestCol;
}

engine::Vec2 LumoPendingPoint::getOrginPos() const {
    // Lifts short pieces a little so that each shape sits well in its slot.
    static constexpr float kLiftByRowSpan[] = {13.2f, 39.6f, 13.2f, 0.0f, -13.2f};
    // Keeps the index inside the five entries of the table.
    if (rowSpan < 0 || rowSpan > 4) return {0.0f, 0.0f};
    return {static_cast<float>(minX + maxX) * 0.25f, kLiftByRowSpan[rowSpan]};
}

// A piece two columns wide moves right by 0.3 * 66 = 19.8; one three columns wide moves left by
// 13.2.
engine::Vec2 LumoPendingPoint::getOffsetSize() const {
    // The piece floats above the finger, and beside it so the finger does not hide it.
    const float x = colSpan == 1 ? 0.3f * pieceSize.width : -0.1f * pieceSize.width;
    return {x, 1.04f * pieceSize.height};
}

void LumoPendingPoint::touchDownEvent() {
    scaleTiles(kPickedUpScale);
}

void LumoPendingPoint::touchUpEvent() {
    scaleTiles(1.0f);
}

void LumoPendingPoint::scaleTiles(float scale) {
    for (engine::Node* child : children()) {
        if (child->order() != kTileOrder) continue;
        // Ends a scaling still under way, so a quick tap does not leave two actions pulling the
        // tile to different sizes.
        child->stopAllActions();
        child->runAction(engine::scaleTo(kTileScaleSeconds, scale));
    }
}
