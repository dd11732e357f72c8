// The board as data: what a cell keeps through colours and bombs, and the tray closing up.
#include <gtest/gtest.h>

#include <climits>

#include "model/BoardState.h"
#include "model/LumoPendingHead.h"

namespace {

TEST(BoardStateTest, AColourIsKeptAsTheFrameItShows) {
    const struct {
        int colour;
        int frame;
    } cases[] = {{-1, -1}, {0, 0}, {5, 5}, {8, 8}, {9, 6}, {10, 7}, {11, 8}, {12, 8}, {INT_MAX, 8}};
    for (const auto& c : cases) {
        BoardCell cell;
        cell.recolour(c.colour);
        EXPECT_EQ(cell.colour, c.frame) << c.colour;
    }
}

TEST(BoardStateTest, ABombKeepsTheColourAndTheCountOutlivesIt) {
    BoardCell cell;
    cell.recolour(4);
    cell.occupied = true;
    cell.becomeBomb();
    EXPECT_TRUE(cell.bomb && cell.occupied);
    EXPECT_EQ(cell.bombCount, 9);
    EXPECT_EQ(cell.colour, 4) << "the colour stays for the saved record";

    cell.countDown();
    cell.recolour(kNoTileColour);  // cleared with its line
    EXPECT_FALSE(cell.bomb);
    EXPECT_EQ(cell.bombCount, 8) << "the count stays, as the dumps show it";
}

TEST(BoardStateTest, CountingDownFromTheLowestValueDoesNotWrap) {
    BoardCell cell{.bomb = true, .bombCount = INT_MIN};
    cell.countDown();
    EXPECT_EQ(cell.bombCount, INT_MIN);
}

TEST(BoardStateTest, ThePiecesOfTheTrayCloseUpWhenOneLeaves) {
    const LumoPendingHead a, b, c, d;
    TrayShapes tray;
    for (const LumoPendingHead* shape : {&a, &b, &c, &d}) tray.push(shape);
    EXPECT_EQ(tray.count, kTraySize) << "a fourth shape finds no slot";

    tray.erase(0);
    EXPECT_EQ(tray.count, 2);
    EXPECT_EQ(tray.at(0), &b);
    EXPECT_EQ(tray.at(1), &c);
    EXPECT_EQ(tray.at(2), nullptr);
    tray.erase(5);  // no such slot
    EXPECT_EQ(tray.count, 2);
    tray.push(&d);
    EXPECT_EQ(tray.at(2), &d);
}

TEST(BoardStateTest, ClearingMarksLeavesThoseOnOccupiedCells) {
    BoardState state;
    state.at(0, 0).previewed = true;
    state.at(9, 9) = BoardCell{.occupied = true, .previewed = true};
    state.clearMarks();
    EXPECT_FALSE(state.at(0, 0).previewed);
    EXPECT_TRUE(state.at(9, 9).previewed);
}

}  // namespace
