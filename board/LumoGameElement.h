#pragma once
// One cell of the 10 by 10 board. Its origin is its lower-left corner. The scenes read and
// write the cell state in the public fields; the tile keeps its look in step.
//
// Children, by drawing order: colour layers 100, bomb animation 200, count label 300.
#include "engine/puppet.h"
#include "engine/ui/widget.h"
#include "model/eTileColorType.h"
#include "pieces/LumoTileSprite.h"

class LumoGameElement : public LumoTileSprite {
public:
    static constexpr int kBombStartCount = 9;

    /// An empty cell at (board row, board column); the caller positions it.
    static LumoGameElement* create(int row, int col);
    using LumoTileSprite::init;
    bool init(int row, int col);

    /// -1 empties the cell (every child goes); any other value lays a colour layer on top
    /// and stores its frame number (9 → 6, 10 → 7, 11 and above → 8) in `colour`.
    void setMyColor(int colour);
    /// Sets the top colour layer's opacity (truncated); nothing without a colour layer.
    void setChildOpacity(float opacity);
    /// Turns the cell into a bomb with 9 moves left.
    void changeToBomb();
    /// Shows `count`; at exactly 3 the bomb starts its warning, at 0 or less it explodes.
    void setBombCount(int count);
    /// One move less on the bomb.
    void subBombCount();

    [[nodiscard]] engine::Sprite* getColourLayer() const { return colourLayer; }
    [[nodiscard]] engine::Puppet* getBombArmature() const { return bombArmature; }
    [[nodiscard]] engine::ui::DigitLabel* getCountLabel() const { return countLabel; }

    bool isOccupied = false;
    bool isPreviewed = false;
    eTileColorType colour = kNoTileColour;
    bool isBomb = false;
    int bombCount = 0;

private:
    void dropChildren();

    engine::ui::DigitLabel* countLabel = nullptr;
    engine::Sprite* colourLayer = nullptr;
    engine::Puppet* bombArmature = nullptr;
};
