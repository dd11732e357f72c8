// The tray: dealing pieces, lifting one and sending it home, snapping a placed one onto the
// board, and closing the gap with a newly born piece.
#include <algorithm>

#include "core/GameEnv.h"
#include "engine/actions.h"
#include "engine/stage.h"
#include "pieces/LumoPendingPoint.h"
#include "pieces/PendingTileManager.h"
#include "scenes/common/LumoBoardScene.h"

namespace {
constexpr int kTrayOrder = 10;
constexpr int kDraggedOrder = 20;
constexpr float kDealtScale = 0.6f;
constexpr float kRestingScale = 0.52f;
constexpr float kDealSeconds = 0.4f;
constexpr float kLiftSeconds = 0.06f;
constexpr float kHomeSeconds = 0.2f;
constexpr float kRelayoutSeconds = 0.3f;
constexpr float kSnapSeconds = 0.1f;
constexpr float kBornDistance = 160.0f;
// Farther pieces start farther out, so all three arrive together.
constexpr float kDealDistance[kTraySize] = {160.0f, 360.0f, 560.0f};

float visibleWidth() {
    return engine::Stage::shared().view().visibleSize().width;
}

LumoPendingPoint* makePiece(const LumoPendingHead* shape) {
    if (shape == nullptr) return nullptr;
    LumoPendingPoint* piece = LumoPendingPoint::create();
    if (piece == nullptr) return nullptr;
    piece->shape = shape;
    piece->configData();
    return piece;
}
}  // namespace

void LumoBoardScene::dealTray(const std::array<const LumoPendingHead*, kTraySize>& shapes) {
    for (LumoPendingPoint* piece : tray) {
        if (piece == selectedPiece) selectedPiece = nullptr;
        if (piece->parent() == this) removeChild(piece);
    }
    tray.clear();

    const engine::Rect slots[kTraySize] = {leftSlot, centreSlot, rightSlot};
    for (int slot = 0; slot < kTraySize; ++slot) {
        LumoPendingPoint* piece = makePiece(shapes[static_cast<std::size_t>(slot)]);
        if (piece == nullptr) continue;
        piece->homePos = slots[slot].centre() - piece->getOrginPos();
        piece->touchRect = slots[slot];
        addChild(piece, kTrayOrder);
        tray.push_back(piece);
        piece->setPosition(visibleWidth() + piece->pieceSize.width + kDealDistance[slot], piece->homePos.y);
        piece->setScale(kDealtScale);
        piece->runAction(engine::moveTo(kDealSeconds, piece->homePos));
    }
}

void LumoBoardScene::dealTrayFromRecord(const TraySlot (&slots)[kTraySize]) {
    std::array<const LumoPendingHead*, kTraySize> shapes{};
    PendingTileManager* catalogue = gEnvObj.tileManager;
    for (int slot = 0; slot < kTraySize; ++slot) {
        const TraySlot& saved = slots[slot];
        const LumoPendingHead* shape =
            catalogue != nullptr ? catalogue->getTiles(saved.group, saved.shapeIndex) : nullptr;
        shapes[static_cast<std::size_t>(slot)] = shape != nullptr ? shape : drawShape();
    }
    dealTray(shapes);
}

void LumoBoardScene::writeTrayTo(TraySlot (&slots)[kTraySize]) const {
    if (tray.size() < kTraySize) return;
    for (int slot = 0; slot < kTraySize; ++slot) {
        const LumoPendingHead* shape = tray[static_cast<std::size_t>(slot)]->shape;
        if (shape == nullptr) continue;
        slots[slot] = {shape->group, shape->shapeIndex};
    }
}

void LumoBoardScene::fadeIn(LumoPendingPoint* piece, engine::Vec2 point) {
    piece->setOrder(kDraggedOrder);
    piece->stopAllActions();
    piece->runAction(engine::scaleTo(kLiftSeconds, 1.0f));
    piece->setPosition(point + piece->getOffsetSize());
    piece->touchDownEvent();
}

void LumoBoardScene::fadeOut(LumoPendingPoint* piece) {
    piece->setOrder(kTrayOrder);
    piece->runAction(engine::spawn(
        {engine::scaleTo(kHomeSeconds, kRestingScale), engine::moveTo(kHomeSeconds, piece->homePos)}));
    piece->touchUpEvent();
}

void LumoBoardScene::removePendingNode(LumoPendingPoint* piece) {
    const auto it = std::find(tray.begin(), tray.end(), piece);
    if (it != tray.end()) tray.erase(it);
    piece->touchUpEvent();
    snapPieceOntoBoard(piece);
    bornPendingNode();
    resetAllPendingNode();
}

void LumoBoardScene::snapPieceOntoBoard(LumoPendingPoint* piece) {
    int row = 0;
    int col = 0;
    getRowAndColByPoint(anchorPoint(piece), row, col);
    const engine::Vec2 anchorInPiece =
        piece->anchorTile != nullptr ? piece->anchorTile->position() : engine::Vec2{};
    const engine::Vec2 target = getPointByRowCol(row, col) - anchorInPiece;
    // Its colour is on the board already: the piece only settles into the cells and goes.
    piece->runAction(engine::sequence(
        {engine::moveTo(kSnapSeconds, target), engine::call([piece] { piece->removeFromParent(); })}));
}

void LumoBoardScene::bornPendingNode() {
    LumoPendingPoint* piece = makePiece(drawShape());
    if (piece == nullptr) return;
    piece->setScale(mode_.bornPieceScale);
    addChild(piece, kTrayOrder);
    const double slotMiddle = static_cast<double>(rightSlot.origin.y) + BoardGeometry::kSlotSize * 0.5;
    piece->setPosition(visibleWidth() + piece->pieceSize.width + kBornDistance,
                       static_cast<float>(slotMiddle - piece->getOrginPos().y));
    tray.push_back(piece);
}

void LumoBoardScene::resetAllPendingNode() {
    const std::size_t slots = std::min<std::size_t>(tray.size(), kTraySize);
    for (std::size_t slot = 0; slot < slots; ++slot) {
        LumoPendingPoint* piece = tray[slot];
        piece->touchRect = geometry().slotRect(static_cast<int>(slot));
        piece->homePos = piece->touchRect.centre() - piece->getOrginPos();
        piece->setOrder(kTrayOrder);
        piece->runAction(engine::spawn({engine::scaleTo(kRelayoutSeconds, kRestingScale),
                                        engine::moveTo(kRelayoutSeconds, piece->homePos)}));
    }
}
