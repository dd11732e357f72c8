#pragma once
// One square tile of a piece in the tray or under the finger. It shows the neutral
// "shadow.png" until its piece colours it.
#include "model/eTileColorType.h"
#include "pieces/LumoTileSprite.h"

class LumoPendingElement : public LumoTileSprite {
public:
    /// A tile at (matrix row, matrix column); the caller positions it.
    static LumoPendingElement* create(int row, int col);
    using LumoTileSprite::init;
    bool init(int row, int col);

    /// Shows the frame of `colour`; nothing else is stored. A negative colour keeps the
    /// current image.
    void setMyColor(eTileColorType colour);
};
