#pragma once
// One piece offered to the player: an invisible node holding a tile for every filled cell
// of its shape, on a 66-unit grid around the node's position. The scenes write homePos,
// touchRect, shape (before configData) and matchRow/matchCol; the rest is its layout.
#include "engine/node.h"
#include "model/LumoPendingHead.h"
#include "pieces/LumoPendingElement.h"

class LumoPendingPoint : public engine::Node {
public:
    /// Drawing order of the tiles within the piece.
    static constexpr int kTileOrder = 1;

    static LumoPendingPoint* create() { return engine::create<LumoPendingPoint>(); }
    bool init() override;

    /// Builds the tiles from `shape`; does nothing without one. Run once per node.
    void configData();
    /// Local position of matrix cell (row, col).
    [[nodiscard]] engine::Vec2 getPointByRowCol(int row, int col) const;
    /// Offset from the centre of a tray slot to the piece's resting position (subtract it).
    [[nodiscard]] engine::Vec2 getOrginPos() const;
    /// Offset from the touch point to the node's position while dragged.
    [[nodiscard]] engine::Vec2 getOffsetSize() const;
    /// Shrinks the tiles to 0.8 over 0.1 s (picked up).
    void touchDownEvent();
    /// Grows the tiles back to 1.0 over 0.1 s (put back or placed).
    void touchUpEvent();
    /// The number of tiles: the piece's value for scoring.
    [[nodiscard]] int getScore() const { return tileCount; }

    int tileCount = 0;
    engine::Vec2 homePos;
    engine::Rect touchRect;
    const LumoPendingHead* shape = nullptr;
    engine::Vec2 origin;
    engine::Size2 pieceSize;
    int anchorRow = 0;
    int anchorCol = 0;
    int matchRow = 0;
    int matchCol = 0;
    int rowSpan = 0;
    int colSpan = 0;
    float colSpanAsFloat = 0.0f;
    int minX = 10000;
    int maxCol = 0;
    int minCol = 0;
    int maxX = -10000;
    /// The tile of the first filled cell in row-major order; the fit test is anchored on it.
    LumoPendingElement* anchorTile = nullptr;
    /// The tile of each filled matrix cell, null elsewhere.
    LumoPendingElement* tiles[LumoPendingHead::kSize][LumoPendingHead::kSize] = {};

private:
    void scaleTiles(float scale);
};
