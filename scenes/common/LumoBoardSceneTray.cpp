// The tray's pieces: dealing them, lifting one and sending it home, snapping a placed one
// onto the board, and closing the gap with a newly born piece. How they move is TrayMotion.
#include <algorithm>

#include "core/GameEnv.h"
#include "model/PendingTileManager.h"
#include "pieces/LumoPendingPoint.h"
#include "scenes/common/LumoBoardScene.h"
#include "scenes/common/TrayMotion.h"

namespace {
// Null, for no shape or a failed create(), leaves the caller without a piece to add.
LumoPendingPoint* makePiece(const LumoPendingHead* shape) {
    if (shape == nullptr) return nullptr;
    LumoPendingPoint* piece = LumoPendingPoint::create();
    if (piece == nullptr) return nullptr;
    piece->shape = shape;
    piece->configData();
    return piece;
}
}  // namespace

// The lists tray and state_.tray stay parallel, index for index. A null shape is skipped, so
// indexes close up while places do not: with no shape for slot 1, the third piece becomes tray[1]
// yet rests in the right slot.
void LumoBoardScene::dealTray(const std::array<const LumoPendingHead*, kTraySize>& shapes) {
    for (LumoPendingPoint* piece : tray) {
        // Cleared before the removal, which may free the piece and leave selectedPiece dangling.
        if (piece == selectedPiece) selectedPiece = nullptr;
        if (piece->parent() == this) removeChild(piece);
    }
    tray.clear();
    state_.tray.clear();

    const engine::Rect slots[kTraySize] = {leftSlot, centreSlot, rightSlot};
    for (int slot = 0; slot < kTraySize; ++slot) {
        LumoPendingPoint* piece = makePiece(shapes[static_cast<std::size_t>(slot)]);
        if (piece == nullptr) continue;
        TrayMotion::restIn(*piece, slots[slot]);
        addChild(piece, TrayMotion::kTrayOrder);
        tray.push_back(piece);
        state_.tray.push(piece->shape);
        TrayMotion::slideIn(*piece, slot);
    }
}

void LumoBoardScene::dealTrayFromRecord(const TraySlot (&slots)[kTraySize]) {
    std::array<const LumoPendingHead*, kTraySize> shapes{};
    PendingTileManager* catalogue = gEnvObj().tileManager;
    for (int slot = 0; slot < kTraySize; ++slot) {
        const TraySlot& saved = slots[slot];
        const LumoPendingHead* shape =
            catalogue != nullptr ? catalogue->getTiles(saved.group, saved.shapeIndex) : nullptr;
        // A saved slot that yields no shape gets a fresh draw, as do all three when there is no
        // catalogue.
        shapes[static_cast<std::size_t>(slot)] = shape != nullptr ? shape : drawShape();
    }
    dealTray(shapes);
    journal_.resume(state_.score);
}

void LumoBoardScene::fadeIn(LumoPendingPoint* piece, engine::Vec2 point) {
    TrayMotion::lift(*piece, point);
    piece->touchDownEvent();
}

void LumoBoardScene::fadeOut(LumoPendingPoint* piece) {
    TrayMotion::sendHome(*piece);
    piece->touchUpEvent();
}

// Erasing shifts the later pieces down one index, and the new one joins at the end. Placing B from
// A, B, C leaves A, C, then A, C, N; the last call then slides C to the centre slot and N into the
// right one.
void LumoBoardScene::removePendingNode(LumoPendingPoint* piece) {
    const auto it = std::find(tray.begin(), tray.end(), piece);
    if (it != tray.end()) {
        state_.tray.erase(static_cast<int>(it - tray.begin()));
        tray.erase(it);
    }
    piece->touchUpEvent();
    snapPieceOntoBoard(piece);
    bornPendingNode();
    resetAllPendingNode();
}

void LumoBoardScene::snapPieceOntoBoard(LumoPendingPoint* piece) {
    int row = 0;
    int col = 0;
    // The anchor picks the nearest cell: with cells of 66 units, a point 40 right of column 0's
    // centre gives ceil((40 - 33) / 66) = 1, so column 1.
    getRowAndColByPoint(anchorPoint(piece), row, col);
    TrayMotion::snapOntoBoard(*piece, getPointByRowCol(row, col));
}

// The piece is left past the right edge with no home or touch area set; resetAllPendingNode() must
// follow to give it both.
void LumoBoardScene::bornPendingNode() {
    LumoPendingPoint* piece = makePiece(drawShape());
    if (piece == nullptr) return;
    piece->setScale(mode_.bornPieceScale);
    addChild(piece, TrayMotion::kTrayOrder);
    TrayMotion::placeBorn(*piece, rightSlot);
    tray.push_back(piece);
    state_.tray.push(piece->shape);
}

void LumoBoardScene::resetAllPendingNode() {
    const std::size_t slots = std::min<std::size_t>(tray.size(), kTraySize);
    for (std::size_t slot = 0; slot < slots; ++slot) {
        TrayMotion::settleInto(*tray[slot], geometry().slotRect(static_cast<int>(slot)));
    }
}
