#pragma once
// Where the board's cells and the tray's slots lie on the screen, for both game scenes:
// the centre of a cell, the cell under a point and the slot rectangles. A plain value over
// the two points everything else is measured from.
#include <utility>

#include "engine/geometry.h"
#include "model/GameRecords.h"

struct BoardGeometry {
    /// Left, middle and right tray slot, in cell widths from the tray centre.
    static constexpr float slotOffsets[kTraySize] = {-3.6f, 0.0f, 3.6f};
    /// The side of a square tray slot.
    static constexpr float kSlotSize = 165.0f;

    engine::Vec2 boardOrigin;  ///< centre of cell (0, 0)
    engine::Vec2 trayCentre;   ///< centre of the middle tray slot

    /// The layout on a screen `visibleWidth` wide, lifted by the layout offset `offsetY`.
    [[nodiscard]] static BoardGeometry forScreen(double visibleWidth, double offsetY);

    /// The centre of (row, col); any pair gives a point on the same lattice.
    [[nodiscard]] engine::Vec2 cellCentre(int row, int col) const;
    /// The (row, col) under `point`, not range-checked: a cell owns its right and bottom edges.
    [[nodiscard]] std::pair<int, int> cellAt(engine::Vec2 point) const;
    /// The rectangle of tray slot 0, 1 or 2 (left to right).
    [[nodiscard]] engine::Rect slotRect(int slot) const;
};
