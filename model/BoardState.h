#pragma once
// The game on the board as plain values: every cell, the tray's shapes and the score. A game
// scene owns one and paints its tiles from it; the board's rules read it, and saving and
// resuming copy between it and the records.
#include <algorithm>
#include <array>
#include <cstdint>

#include "model/CheckedMath.h"
#include "model/GameRecords.h"
#include "model/eTileColorType.h"

struct LumoPendingHead;

struct BoardCell {
    static constexpr std::int32_t kBombStartCount = 9;

    /// The frame number the cell shows (0 to 8), or -1. It stays when the cell becomes a
    /// bomb, and when a preview that was not placed is left standing.
    eTileColorType colour = kNoTileColour;
    bool occupied = false;
    /// Marked by the last fit test. The marks of a test that failed stay until the next reset.
    bool previewed = false;
    bool bomb = false;
    /// The moves a bomb has left; kept when the cell is emptied.
    std::int32_t bombCount = 0;

    /// -1 for none; any other colour shows its frame number. A bomb stops being one.
    void recolour(eTileColorType newColour) {
        bomb = false;
        colour = newColour == kNoTileColour ? kNoTileColour : tileFrameNumber(newColour);
    }
    void becomeBomb() {
        bomb = true;
        bombCount = kBombStartCount;
    }
    /// Saturates: a stored count of INT_MIN must not wrap round to a full bomb.
    void countDown() { bombCount = checked::saturatingSub(bombCount, 1); }
};

/// Row-major (row * 10 + col), row 0 at the top.
using BoardCells = std::array<BoardCell, kBoardCells>;

/// The tray's shapes, left to right; a placed piece leaves and the others close up.
struct TrayShapes {
    std::array<const LumoPendingHead*, kTraySize> shapes{};
    int count = 0;

    void clear() { *this = {}; }
    void push(const LumoPendingHead* shape) {
        if (count < kTraySize) shapes[static_cast<std::size_t>(count++)] = shape;
    }
    void erase(int slot) {
        if (slot < 0 || slot >= count || slot >= kTraySize) return;
        const auto first = shapes.begin() + slot;
        std::copy(first + 1, shapes.begin() + count, first);
        shapes[static_cast<std::size_t>(--count)] = nullptr;
    }
    [[nodiscard]] const LumoPendingHead* at(int slot) const {
        return slot >= 0 && slot < count && slot < kTraySize ? shapes[static_cast<std::size_t>(slot)]
                                                             : nullptr;
    }
};

struct BoardState {
    BoardCells cells{};
    TrayShapes tray;
    int score = 0;

    [[nodiscard]] BoardCell& at(int row, int col) {
        return cells[static_cast<std::size_t>(row * kBoardCols + col)];
    }
    [[nodiscard]] const BoardCell& at(int row, int col) const {
        return cells[static_cast<std::size_t>(row * kBoardCols + col)];
    }
    /// Every mark on a cell that holds no tile goes.
    void clearMarks() {
        for (BoardCell& cell : cells) {
            if (!cell.occupied) cell.previewed = false;
        }
    }
};
