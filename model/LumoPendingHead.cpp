/*
 * Fills a shape's cells from a plain int table, row by row.
 */
#include "model/LumoPendingHead.h"

#include <algorithm>

void LumoPendingHead::init(const int (*matrix)[kSize]) {
    for (int row = 0; row < kSize; ++row) std::copy(matrix[row], matrix[row] + kSize, cells[row]);
}
