#pragma once
// The picture of one cell of the 10 by 10 board. Its origin is its lower-left corner. The
// cell itself is a BoardCell of the scene's BoardState; the scene tells the tile each change
// of it, and the tile shows it.
//
// Children, by drawing order: colour layers 100, bomb animation 200, count label 300.
#include "engine/puppet.h"
#include "engine/ui/widget.h"
#include "model/eTileColorType.h"
#include "pieces/LumoTileSprite.h"

class LumoGameElement : public LumoTileSprite {
public:
    /// An empty cell at (board row, board column); the caller positions it.
    static LumoGameElement* create(int row, int col);
    using LumoTileSprite::init;
    bool init(int row, int col);

    /// -1 empties the tile (every child goes); any other frame number lays a colour layer
    /// on top, over the ones before.
    void setMyColor(int frame);
    /// Sets the top colour layer's opacity (truncated); nothing without a colour layer.
    void setChildOpacity(float opacity);
    /// Shows a bomb with `count` moves left in place of everything before.
    void changeToBomb(int count);
    /// Shows `count`; at exactly 3 the bomb starts its warning, at 0 or less it explodes. A
    /// tile that shows no bomb has nothing to show.
    void setBombCount(int count);

    [[nodiscard]] engine::Sprite* getColourLayer() const { return colourLayer; }
    [[nodiscard]] engine::Puppet* getBombArmature() const { return bombArmature; }
    [[nodiscard]] engine::ui::DigitLabel* getCountLabel() const { return countLabel; }

private:
    void dropChildren();

    engine::ui::DigitLabel* countLabel = nullptr;
    engine::Sprite* colourLayer = nullptr;
    engine::Puppet* bombArmature = nullptr;
};
