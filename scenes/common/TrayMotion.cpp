/*
 * Places tray pieces and animates them with timed engine actions, keeping no state beyond what it
 * writes into the piece. restIn() sets the touch area and homePos, which slideIn() and sendHome()
 * then move to, so it must have run before either. settleInto() calls it itself, which is how a
 * piece from placeBorn() gets its home.
 */
#include "scenes/common/TrayMotion.h"

#include "engine/actions.h"
#include "engine/stage.h"
#include "pieces/LumoPendingPoint.h"
#include "scenes/common/BoardGeometry.h"

namespace {
constexpr float kDealtScale = 0.6f;
// A dealt piece keeps the larger 0.6 after sliding in; sendHome() or settleInto() first shrinks it
// to this.
constexpr float kRestingScale = 0.52f;
constexpr float kDealSeconds = 0.4f;
constexpr float kLiftSeconds = 0.06f;
constexpr float kHomeSeconds = 0.2f;
constexpr float kRelayoutSeconds = 0.3f;
constexpr float kSnapSeconds = 0.1f;
constexpr float kBornDistance = 160.0f;
constexpr float kDealDistance[kTraySize] = {160.0f, 360.0f, 560.0f};

float visibleWidth() {
    return engine::Stage::shared().view().visibleSize().width;
}
}  // namespace

void TrayMotion::restIn(LumoPendingPoint& piece, const engine::Rect& slot) {
    piece.touchRect = slot;
    piece.homePos = slot.centre() - piece.getOrginPos();
}

void TrayMotion::slideIn(LumoPendingPoint& piece, int slot) {
    // The moves all last equally long, so the growing distances of 160, 360 and 560 make the
    // pieces arrive spread out.
    piece.setPosition(visibleWidth() + piece.pieceSize.width + kDealDistance[slot], piece.homePos.y);
    piece.setScale(kDealtScale);
    piece.runAction(engine::moveTo(kDealSeconds, piece.homePos));
}

void TrayMotion::lift(LumoPendingPoint& piece, engine::Vec2 point) {
    piece.setOrder(kDraggedOrder);
    // Stops a move still running, which would pull the piece off the finger; after the scaling
    // below it would cancel that too.
    piece.stopAllActions();
    piece.runAction(engine::scaleTo(kLiftSeconds, 1.0f));
    piece.setPosition(point + piece.getOffsetSize());
}

void TrayMotion::sendHome(LumoPendingPoint& piece) {
    piece.setOrder(kTrayOrder);
    piece.runAction(engine::spawn(
        {engine::scaleTo(kHomeSeconds, kRestingScale), engine::moveTo(kHomeSeconds, piece.homePos)}));
}

void TrayMotion::settleInto(LumoPendingPoint& piece, const engine::Rect& slot) {
    restIn(piece, slot);
    piece.setOrder(kTrayOrder);
    piece.runAction(engine::spawn(
        {engine::scaleTo(kRelayoutSeconds, kRestingScale), engine::moveTo(kRelayoutSeconds, piece.homePos)}));
}

void TrayMotion::placeBorn(LumoPendingPoint& piece, const engine::Rect& rightSlot) {
    // The height matches the one restIn() will give, so settling in is a purely sideways move.
    const double slotMiddle = static_cast<double>(rightSlot.origin.y) + BoardGeometry::kSlotSize * 0.5;
    piece.setPosition(visibleWidth() + piece.pieceSize.width + kBornDistance,
                      static_cast<float>(slotMiddle - piece.getOrginPos().y));
}

void TrayMotion::snapOntoBoard(LumoPendingPoint& piece, engine::Vec2 anchorTarget) {
    // Taken off the target so that the anchor tile, not the piece's origin, lands there: an anchor
    // at (66, 0) and a target of (200, 500) send the piece to (134, 500). This holds at scale 1,
    // which lift() sets.
    const engine::Vec2 anchorInPiece =
        piece.anchorTile != nullptr ? piece.anchorTile->position() : engine::Vec2{};
    LumoPendingPoint* const gone = &piece;
    // Its colour is on the board already: the piece only settles into the cells and goes.
    piece.runAction(engine::sequence({engine::moveTo(kSnapSeconds, anchorTarget - anchorInPiece),
                                      engine::call([gone] { gone->removeFromParent(); })}));
}
