#include "scenes/common/BoardGeometry.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kCell = kCellSize;
constexpr double kHalfCell = kCell / 2;

// Far beyond the board either way; keeps the conversion to int defined for any point.
int cellIndex(double value) {
    if (std::isnan(value)) return -1;
    return static_cast<int>(std::ceil(std::clamp(value, -1.0e6, 1.0e6)));
}
}  // namespace

BoardGeometry BoardGeometry::forScreen(double visibleWidth, double offsetY) {
    // The board sits one unit right of the middle (297 is four and a half cells).
    return {{static_cast<float>(visibleWidth * 0.5 - 297 + 1),
             static_cast<float>(offsetY + 896 + 132 - 13.2 + 1)},
            {static_cast<float>(visibleWidth * 0.5), static_cast<float>(offsetY + 243.2 - 10)}};
}

engine::Vec2 BoardGeometry::cellCentre(int row, int col) const {
    return {static_cast<float>(col) * kCellSize + boardOrigin.x,
            boardOrigin.y - static_cast<float>(row) * kCellSize};
}

std::pair<int, int> BoardGeometry::cellAt(engine::Vec2 point) const {
    // ceil puts a point exactly on a cell's right or bottom edge inside that cell.
    const float down = boardOrigin.y - point.y;
    const float right = point.x - boardOrigin.x;
    return {cellIndex((static_cast<double>(down) - kHalfCell) / kCell),
            cellIndex((static_cast<double>(right) - kHalfCell) / kCell)};
}

engine::Rect BoardGeometry::slotRect(int slot) const {
    const float half = kSlotSize * 0.5f;
    return {{trayCentre.x + slotOffsets[slot] * kCellSize - half, trayCentre.y - half},
            {kSlotSize, kSlotSize}};
}
