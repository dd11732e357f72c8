// The board's rules on plain data: the fit test with the marks it leaves, the search for a
// fit, the full lines and the points of a move.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/BoardRules.h"

namespace {

using BoardRules::BoardCells;
using BoardRules::Footprint;

/// Ten rows of ten characters, row 0 first: '.' free, '#' occupied, 'p' previewed.
using Picture = std::array<const char*, kBoardRows>;

// Only '#' and 'p' set a flag, and no cell gets both; any other character gives a free cell.
BoardCells cellsOf(const Picture& picture) {
    BoardCells cells;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            const char c = picture[static_cast<std::size_t>(row)][col];
            BoardCell& cell = cells[static_cast<std::size_t>(BoardRules::cellIndex(row, col))];
            cell.occupied = c == '#';
            cell.previewed = c == 'p';
        }
    }
    return cells;
}

constexpr Picture kEmpty = {"..........", "..........", "..........", "..........", "..........",
                            "..........", "..........", "..........", "..........", ".........."};

/// A shape from five rows of '0' and '1', anchored on its first filled cell.
struct Shape {
    // The scan runs row by row, so the anchor is the leftmost tile of the top filled row. For
    // kSmallCorner that is (0, 2), while the row below starts at column 1, one to the left of the
    // anchor.
    explicit Shape(std::array<const char*, 5> rows) {
        bool anchored = false;
        for (int r = 0; r < LumoPendingHead::kSize; ++r) {
            for (int c = 0; c < LumoPendingHead::kSize; ++c) {
                head.cells[r][c] = rows[static_cast<std::size_t>(r)][c] == '1' ? 1 : 0;
                if (head.cells[r][c] > 0 && !anchored) {
                    footprint = {&head, r, c};
                    anchored = true;
                }
            }
        }
    }
    // The footprint points at this object's own head, so a copy would keep pointing into the
    // original.
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    LumoPendingHead head;
    Footprint footprint;
};

// These live as long as the program, so the case tables can hold plain pointers to them.
const Shape kSingle({"00000", "00100", "00000", "00000", "00000"});
const Shape kBar5Lying({"00000", "11111", "00000", "00000", "00000"});
const Shape kSquare2({"01100", "01100", "00000", "00000", "00000"});
const Shape kSmallCorner({"00100", "01100", "00000", "00000", "00000"});  // anchor not leftmost

// A vector comparison checks length and order, so the expected lists must follow the order in
// which the rules record cells.
std::vector<int> cellsIn(const auto& list) {
    return {list.begin(), list.end()};
}

int at(int row, int col) {
    return BoardRules::cellIndex(row, col);
}

struct FitCase {
    const char* name;
    Picture board;
    const Shape* shape;
    int row, col;
    bool fits;
    std::vector<int> marked;
};

TEST(BoardRulesTest, TheFitTestMarksTheCellsItWouldFillAndWhatItReachedBeforeFailing) {
    const Picture blockedLowerLeft = {"..........", "..........", "..........", "..........", "..........",
                                      "..........", "....#.....", "..........", "..........", ".........."};
    // For fitAt a previewed cell blocks like an occupied one: the single tile at (2, 0) is refused
    // and leaves no mark.
    const Picture previewedAnchor = {"..........", "..........", "p.........", "..........", "..........",
                                     "..........", "..........", "..........", "..........", ".........."};
    // The failing cases differ in how far they get. The square at (5, 4) meets the occupied (6, 4)
    // and still marks (6, 5). The corner at (0, 0) meets column -1 in its second row and does not
    // mark (1, 0), although that cell is free.
    const FitCase cases[] = {
        {"a single tile on a free cell", kEmpty, &kSingle, 4, 4, true, {at(4, 4)}},
        {"an anchor on a previewed cell", previewedAnchor, &kSingle, 2, 0, false, {}},
        {"a square on free cells", kEmpty, &kSquare2, 8, 8, true, {at(8, 8), at(8, 9), at(9, 8), at(9, 9)}},
        // The bar's fifth cell would be column 10: the first four stay marked.
        {"a lying bar past the right edge",
         kEmpty,
         &kBar5Lying,
         3,
         6,
         false,
         {at(3, 6), at(3, 7), at(3, 8), at(3, 9)}},
        {"a square past the bottom edge", kEmpty, &kSquare2, 9, 0, false, {at(9, 0), at(9, 1)}},
        // The lower-left cell lies one column left of the anchor: off the board on column 0.
        {"a corner whose anchor is not its leftmost cell", kEmpty, &kSmallCorner, 0, 0, false, {at(0, 0)}},
        {"the same corner one column in", kEmpty, &kSmallCorner, 0, 1, true, {at(0, 1), at(1, 0), at(1, 1)}},
        // A shape row that meets a blocked cell still marks its free ones.
        {"a square over an occupied cell",
         blockedLowerLeft,
         &kSquare2,
         5,
         4,
         false,
         {at(5, 4), at(5, 5), at(6, 5)}},
        {"an anchor off the board", kEmpty, &kSingle, -1, 4, false, {}},
    };
    for (const FitCase& c : cases) {
        // The board is built anew for each case, so no state carries over from one to the next.
        const BoardRules::Fit fit = BoardRules::fitAt(cellsOf(c.board), c.shape->footprint, c.row, c.col);
        EXPECT_EQ(fit.fits, c.fits) << c.name;
        EXPECT_EQ(cellsIn(fit.marked), c.marked) << c.name;
    }
}

TEST(BoardRulesTest, APieceWithoutAShapeFitsNowhere) {
    // The board is empty and the anchor lies on it, so only the missing shape can make the fit
    // fail.
    const BoardRules::Fit fit = BoardRules::fitAt(cellsOf(kEmpty), Footprint{}, 0, 0);
    EXPECT_FALSE(fit.fits);
    EXPECT_EQ(fit.marked.count, 0);
}

struct SearchCase {
    const char* name;
    Picture board;
    const Shape* shape;
    std::optional<int> cell;
    std::vector<int> marked;
};

TEST(BoardRulesTest, TheSearchFindsTheFirstFitRowByRowOrLeavesTheMarksOfTheLastCellTried) {
    // A square tried at (5, 5) would mark that cell before failing, yet the expected list is
    // empty: marks of earlier tries are dropped, and the last cell tried, (9, 9), is occupied.
    const Picture oneHole = {"##########", "##########", "##########", "##########", "##########",
                             "#####.####", "##########", "##########", "##########", "##########"};
    // Row 9 breaks the pattern and ends in two free cells, but (8, 8) above them is occupied, so
    // there is still no 2x2 hole.
    const Picture checkerboard = {"#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.",
                                  ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.."};
    // Unlike fitAt on the board as given, the search does not let a preview block it: (1, 0) is
    // previewed and is still the first fit.
    const Picture stalePreview = {"##########", "p.........", "..........", "..........", "..........",
                                  "..........", "..........", "..........", "..........", ".........."};
    const SearchCase cases[] = {
        {"an empty board", kEmpty, &kSingle, at(0, 0), {at(0, 0)}},
        {"the one free cell", oneHole, &kSingle, at(5, 5), {at(5, 5)}},
        {"no room for a square", oneHole, &kSquare2, std::nullopt, {}},
        // The last cell tried is (9, 9): free, and its right neighbour is off the board.
        {"a checkerboard with a free corner", checkerboard, &kSquare2, std::nullopt, {at(9, 9)}},
        {"a preview left on an empty cell", stalePreview, &kSingle, at(1, 0), {at(1, 0)}},
    };
    for (const SearchCase& c : cases) {
        const BoardRules::Search search = BoardRules::findFit(cellsOf(c.board), c.shape->footprint);
        // An empty optional equals only nullopt, so a search that finds nothing cannot pass for
        // one that found a cell.
        EXPECT_EQ(search.cell, c.cell) << c.name;
        EXPECT_EQ(cellsIn(search.marked), c.marked) << c.name;
    }
}

std::vector<int> rowCells(int row) {
    std::vector<int> cells;
    for (int col = 0; col < kBoardCols; ++col) cells.push_back(at(row, col));
    return cells;
}

struct LinesCase {
    const char* name;
    Picture board;
    int count;
    std::vector<int> cells;
};

TEST(BoardRulesTest, FullLinesAreRowsThenColumnsWithEachCellOnce) {
    const Picture row4 = {"..........", "..........", "..........", "..........", "##########",
                          "..........", "..........", "..........", "..........", ".........."};
    // The row gives ten cells and the column nine more, because the corner (0, 0) is already
    // listed: two lines, 19 cells.
    const Picture row0AndColumn0 = {"##########", "#.........", "#.........", "#.........", "#.........",
                                    "#.........", "#.........", "#.........", "#.........", "#........."};
    // Nine occupied cells and one preview do not make a line; only occupied cells count.
    const Picture previewedIsNotFilled = {"#########p", "..........", "..........", "..........",
                                          "..........", "..........", "..........", "..........",
                                          "..........", ".........."};
    std::vector<int> rowThenColumn = rowCells(0);
    // Starts at row 1 because rowCells(0) already holds the corner.
    for (int row = 1; row < kBoardRows; ++row) rowThenColumn.push_back(at(row, 0));
    const LinesCase cases[] = {
        {"an empty board", kEmpty, 0, {}},
        {"row 4", row4, 1, rowCells(4)},
        {"row 0 and column 0 share their corner", row0AndColumn0, 2, rowThenColumn},
        {"a row whose last cell is only previewed", previewedIsNotFilled, 0, {}},
    };
    for (const LinesCase& c : cases) {
        const BoardRules::FullLines lines = BoardRules::findFullLines(cellsOf(c.board));
        EXPECT_EQ(lines.count, c.count) << c.name;
        EXPECT_EQ(cellsIn(lines.cells), c.cells) << c.name;
    }
}

TEST(BoardRulesTest, AFullBoardIsTwentyLinesOfAHundredCells) {
    const Picture full = {"##########", "##########", "##########", "##########", "##########",
                          "##########", "##########", "##########", "##########", "##########"};
    const BoardRules::FullLines lines = BoardRules::findFullLines(cellsOf(full));
    EXPECT_EQ(lines.count, 20);
    // The ten rows already cover all 100 cells, so the ten columns raise the line count but add no
    // cell. Without the check for repeats the list would hold 200.
    EXPECT_EQ(lines.cells.count, kBoardCells);
}

TEST(BoardRulesTest, AMoveScoresTenPerTileAndAGrowingBonusPerLine) {
    struct Case {
        int lines, tiles, points;
    };
    // Taking off 10 per tile leaves the line bonus: 100 for one line, 300 for two, 600 for three
    // and 2100 for six. Each further line is thus worth 100 more than the one before, as in 100 +
    // 200 + 300 = 600. For two lines and four tiles, 300 + 40 = 340.
    const Case cases[] = {{0, 1, 10}, {0, 9, 90}, {1, 1, 110}, {2, 4, 340}, {3, 3, 630}, {6, 5, 2150}};
    for (const Case& c : cases) EXPECT_EQ(BoardRules::movePoints(c.lines, c.tiles), c.points) << c.lines;
}

}  // namespace
