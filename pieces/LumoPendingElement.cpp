#include "pieces/LumoPendingElement.h"

LumoPendingElement* LumoPendingElement::create(int row, int col) {
    return engine::create<LumoPendingElement>(row, col);
}

bool LumoPendingElement::init(int row, int col) { return initTile(row, col); }

void LumoPendingElement::setMyColor(eTileColorType colour) {
    if (colour < 0) return;  // a piece always has a group colour; keep the neutral image otherwise
    setFrame(tileFrameName(tileFrameNumber(colour)));
}
