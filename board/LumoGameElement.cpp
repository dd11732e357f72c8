/*
 * Turns changes of a board cell into child nodes of its tile: stacked colour sprites, or a bomb
 * animation with a count label. The member pointers name the children that later calls update, and
 * null means there is nothing of that kind to update. A count therefore shows only after
 * changeToBomb has built the label.
 */
#include "board/LumoGameElement.h"

#include "core/GameManage.h"
#include "model/GameRecords.h"
#include "model/StringConverter.h"

namespace {
constexpr int kColourLayerOrder = 100;
constexpr int kBombOrder = 200;
constexpr int kCountLabelOrder = 300;
constexpr int kColouredTileOrder = 1;
constexpr int kBombTileOrder = 10;  // a bomb is drawn above the ordinary tiles
constexpr engine::Vec2 kCellMiddle{kCellSize / 2, kCellSize / 2};
constexpr int kWarningCount = 3;
}  // namespace

LumoGameElement* LumoGameElement::create(int row, int col) {
    return engine::create<LumoGameElement>(row, col);
}

bool LumoGameElement::init(int row, int col) {
    return initTile(row, col);
}

// The pointers are cleared with the children because setChildOpacity and setBombCount take a
// non-null pointer as a child still on show.
void LumoGameElement::dropChildren() {
    removeAllChildren();
    colourLayer = nullptr;
    bombArmature = nullptr;
    countLabel = nullptr;
}

void LumoGameElement::setMyColor(int frame) {
    // Set before the -1 check, so a bomb tile that is emptied also drops from order 10 back to 1.
    setOrder(kColouredTileOrder);
    if (frame == kNoTileColour) {
        dropChildren();
        return;
    }
    engine::Sprite* layer = engine::Sprite::fromFrame(tileFrameName(frame));
    if (layer == nullptr) return;
    layer->setAnchor({0.0f, 0.0f});
    layer->setPosition(0.0f, 0.0f);
    // An earlier layer stays underneath; only -1 clears them.
    addChild(layer, kColourLayerOrder);
    // Only the newest layer is remembered, so setChildOpacity fades that one and lets the layers
    // beneath show through.
    colourLayer = layer;
}

void LumoGameElement::setChildOpacity(float opacity) {
    if (colourLayer == nullptr) return;
    colourLayer->setOpacity(static_cast<int>(opacity));
}

void LumoGameElement::changeToBomb(int count) {
    dropChildren();

    bombArmature = engine::Puppet::create("zhadan_2");
    if (bombArmature != nullptr) {
        bombArmature->setPosition(kCellMiddle);
        addChild(bombArmature, kBombOrder);
    }
    setOrder(kBombTileOrder);
    if (bombArmature != nullptr) bombArmature->play("Animation1");

    countLabel = engine::ui::DigitLabel::create("3", "shuzi_28034.png", 28, 34, '0');
    if (countLabel != nullptr) {
        // Centred on the bomb, so a one- or two-digit count stays on its face.
        countLabel->setAnchor({0.5f, 0.5f});
        countLabel->setPosition(kCellMiddle);
        countLabel->setText(StringConverter::toString(count));
        addChild(countLabel, kCountLabelOrder);
    }
}

void LumoGameElement::setBombCount(int count) {
    if (countLabel != nullptr) countLabel->setText(StringConverter::toString(count));
    // Tested for equality, so counting 4, 3, 2 starts the warning once, at 3, and the call for 2
    // does not restart it.
    if (count == kWarningCount && bombArmature != nullptr) bombArmature->play("Animation2");
    if (count <= 0 && bombArmature != nullptr) {
        GameManage::playSoundEffect("bomb.mp3");
        bombArmature->play("Animation3");
        // The label is only hidden; it and the bomb stay children until setMyColor(-1) or another
        // changeToBomb drops them.
        if (countLabel != nullptr) countLabel->setVisible(false);
    }
}
