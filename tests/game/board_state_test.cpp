// The board as data: what a cell keeps through colours and bombs, the tray closing up, and
// what goes to and from the saved records.
#include <gtest/gtest.h>

#include <climits>

#include "model/BoardRecords.h"
#include "model/BoardState.h"
#include "model/LumoPendingHead.h"

namespace {

// Exercises the board's plain data without a scene. Cells are changed through recolour, becomeBomb
// and countDown, the tray through push and erase, and whole states pass through
// BoardRecords::write into a record and partly back through cellsOf. The record tests first fill
// the record with leftover values, because write sets only some fields and a fresh record would
// hide which ones it leaves alone.
TEST(BoardStateTest, AColourIsKeptAsTheFrameItShows) {
    const struct {
        // Up to 8 the colour is its own frame; 9, 10 and 11 fold back to 6, 7 and 8, and the
        // larger values tested stay at 8, so INT_MAX gives no frame out of range.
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
    // Losing the colour also drops the bomb flag, but bombCount is left at 9 - 1 = 8, so a count
    // alone does not prove that a cell is a bomb.
    cell.recolour(kNoTileColour);  // cleared with its line
    EXPECT_FALSE(cell.bomb);
    EXPECT_EQ(cell.bombCount, 8) << "the count stays, as the dumps show it";
}

TEST(BoardStateTest, CountingDownFromTheLowestValueDoesNotWrap) {
    // One below INT_MIN would be signed overflow, which C++ leaves undefined, so countDown has to
    // stop there.
    BoardCell cell{.bomb = true, .bombCount = INT_MIN};
    cell.countDown();
    EXPECT_EQ(cell.bombCount, INT_MIN);
}

TEST(BoardStateTest, ThePiecesOfTheTrayCloseUpWhenOneLeaves) {
    // The tray holds pointers, so the shapes are told apart by address and must outlive it.
    const LumoPendingHead a, b, c, d;
    TrayShapes tray;
    for (const LumoPendingHead* shape : {&a, &b, &c, &d}) tray.push(shape);
    EXPECT_EQ(tray.count, kTraySize) << "a fourth shape finds no slot";

    // b and c each move down one slot and the freed last slot reads as null.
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
    // Occupied and previewed at once: clearMarks has to skip this cell, while the free cell at (0,
    // 0) loses its mark.
    state.at(9, 9) = BoardCell{.occupied = true, .previewed = true};
    state.clearMarks();
    EXPECT_FALSE(state.at(0, 0).previewed);
    EXPECT_TRUE(state.at(9, 9).previewed);
}

TEST(BoardRecordsTest, OnlyABombWritesAllThreeFieldsOfItsCell) {
    BoardState state;
    state.at(0, 0) = BoardCell{.colour = 5, .occupied = true};
    state.at(0, 1) = BoardCell{.colour = 5, .occupied = true, .bomb = true, .bombCount = 4};
    state.at(0, 2) = BoardCell{.colour = 3, .previewed = true};  // a preview is not saved
    BombMatrixData record;
    for (BombCell& cell : record.cells) cell = {7, 1, 6};  // what an earlier save left
    BoardRecords::write(state, record);

    // The plain tile changes only the colour, giving {5, 1, 6}; the bomb replaces all three
    // fields; the previewed cell counts as empty and its colour 3 is lost.
    const BombCell expected[] = {{5, 1, 6}, {kBombColour, 1, 4}, {kEmptyCell, 1, 6}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(record.cells[i].colour, expected[i].colour) << i;
        EXPECT_EQ(record.cells[i].isBomb, expected[i].isBomb) << i;
        EXPECT_EQ(record.cells[i].bombCount, expected[i].bombCount) << i;
    }
    EXPECT_EQ(record.score, 0) << "a score of 0 is not written";

    const BoardCells back = BoardRecords::cellsOf(record);
    EXPECT_TRUE(back[0].occupied && !back[0].bomb && back[0].colour == 5) << "the flag without 12 is no bomb";
    EXPECT_TRUE(back[1].occupied && back[1].bomb && back[1].bombCount == 4);
    // The bomb's own colour 5 gave way to kBombColour in the record, so it cannot be read back.
    EXPECT_EQ(back[1].colour, kNoTileColour);
    EXPECT_FALSE(back[2].occupied);
}

TEST(BoardRecordsTest, AClassicRecordKeepsItsTrayUntilTheTrayIsFull) {
    const LumoPendingHead shape{.group = 4, .shapeIndex = 2};
    BoardState state;
    state.score = 30;
    state.tray.push(&shape);
    MatrixData record = MatrixData::initial();
    // A leftover entry that shows whether write touched the tray. With one shape it stays 9; once
    // three shapes fill the tray, the entries are replaced.
    record.tray[0] = {9, 9};
    BoardRecords::write(state, record);
    EXPECT_EQ(record.tray[0].group, 9);
    EXPECT_EQ(record.score, 30);

    state.tray.push(&shape);
    state.tray.push(&shape);
    BoardRecords::write(state, record);
    EXPECT_EQ(record.tray[0].group, 4);
    EXPECT_EQ(record.tray[2].shapeIndex, 2);
}

}  // namespace
