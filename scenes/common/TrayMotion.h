#pragma once
// How a tray piece moves: sliding in when dealt, lifted into a drag, sent home, laid out
// again in its slot, born beside the tray and snapped onto the board.
#include "engine/geometry.h"

class LumoPendingPoint;

namespace TrayMotion {
/// Drawing orders of a piece resting in the tray and of the one being dragged.
inline constexpr int kTrayOrder = 10;
inline constexpr int kDraggedOrder = 20;

/// Makes `slot` the piece's touch rectangle, its home where its layout origin sits on the
/// slot's centre.
void restIn(LumoPendingPoint& piece, const engine::Rect& slot);
/// A dealt piece slides home from beyond the right edge; farther slots (0 to 2) start
/// farther out, so all three arrive together.
void slideIn(LumoPendingPoint& piece, int slot);
/// The piece grows to full size under the finger at `point`.
void lift(LumoPendingPoint& piece, engine::Vec2 point);
/// The piece shrinks back to its home.
void sendHome(LumoPendingPoint& piece);
/// The piece moves to a new slot after the tray closed a gap.
void settleInto(LumoPendingPoint& piece, const engine::Rect& slot);
/// A born piece waits beyond the right edge, level with `rightSlot`.
void placeBorn(LumoPendingPoint& piece, const engine::Rect& rightSlot);
/// A placed piece settles with its anchor tile on `anchorTarget` and goes.
void snapOntoBoard(LumoPendingPoint& piece, engine::Vec2 anchorTarget);
}  // namespace TrayMotion
