#pragma once
// One shape: a 5 by 5 matrix (row 0 at the top, a value above 0 is a tile), its group
// (0 to 11, also the colour of its tiles) and its index within the group. The pair
// (group, shapeIndex) names the shape in the saved records.
#include <cstdint>

struct LumoPendingHead {
    static constexpr int kSize = 5;

    std::int32_t cells[kSize][kSize] = {};
    std::int32_t group = 0;
    std::int32_t shapeIndex = 0;

    /// Copies a 5 by 5 matrix into `cells`; group and shapeIndex stay.
    void init(const int (*matrix)[kSize]);
    [[nodiscard]] bool hasTile(int row, int col) const { return cells[row][col] > 0; }
};
