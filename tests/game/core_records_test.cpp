// The saved records' byte images, and the small core helpers they rely on.
#include <climits>
#include <ios>
#include <vector>

#include "GameTestFixture.h"
#include "model/CheckedMath.h"
#include "model/GameRecords.h"
#include "model/StringConverter.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Builds expected images byte by byte, lowest byte first, so they do not depend on the byte order
// of the machine running the test. The cast to unsigned makes -2 the pattern 0xfffffffe, appended
// as fe ff ff ff; 123456 (0x1e240) becomes 40 e2 01 00.
void putLe32(Bytes& out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(bits >> shift));
}

class RecordBytes : public GameTestFixture {};

// The four values differ, so swapped fields show up, and 0x01020304 must be stored as 04 03 02 01.
TEST_F(RecordBytes, PlayerDataIsFourLittleEndianIntegers) {
    GameManage::shared().playerData = PlayerData{7, 123456, -2, 0x01020304};
    GameManage::saveData();

    Bytes expected;
    for (std::int32_t v : {7, 123456, -2, 0x01020304}) putLe32(expected, v);
    EXPECT_EQ(engine::SettingsStore::shared().getBytes("data"), expected);
}

// A cell's index is row * 10 + column, so row 2, column 7 is cell 27; swapped axes would put the 8
// at cell 72 and fail. The whole image is 107 integers, 428 bytes.
TEST_F(RecordBytes, MatrixDataIsCellsRowMajorThenScoreThenTray) {
    MatrixData& m = GameManage::shared().playerMatrixData;
    m.cells[0 * 10 + 0] = 3;
    m.cells[2 * 10 + 7] = 8;   // row 2, column 7
    // 0 is a real colour and must stay distinct from -1, which marks an empty cell.
    m.cells[9 * 10 + 9] = 0;
    m.score = 4005;
    m.tray[0] = {7, 3};
    m.tray[1] = {11, 0};
    m.tray[2] = {-1, 99};
    GameManage::saveData();

    Bytes expected;
    for (int i = 0; i < 100; ++i) {
        // Cells the test did not set are expected as -1, so the fixture has to start from an empty
        // board.
        const std::int32_t cell = i == 0 ? 3 : i == 27 ? 8 : i == 99 ? 0 : -1;
        putLe32(expected, cell);
    }
    for (std::int32_t v : {4005, 7, 3, 11, 0, -1, 99}) putLe32(expected, v);
    EXPECT_EQ(engine::SettingsStore::shared().getBytes("matrixdata"), expected);
}

// The three fields of a cell lie together, so cell i starts at byte 12 * i: the bomb at cell 14
// begins at byte 168. After the 1200 bytes of cells come eight integers, 1232 bytes in all.
TEST_F(RecordBytes, BombMatrixDataIsTwelveByteCellsThenScoreMovesAndTray) {
    BombMatrixData& b = GameManage::shared().playerBombMatrixData;
    b.cells[1 * 10 + 4] = {12, 1, 6};  // a bomb at row 1, column 4
    b.cells[5 * 10 + 0] = {2, 0, 0};
    b.score = 990;
    b.movesSinceBomb = 4;
    b.tray[0] = {1, 1};
    b.tray[1] = {5, 2};
    b.tray[2] = {8, 0};
    GameManage::saveData();

    Bytes expected;
    for (int i = 0; i < 100; ++i) {
        if (i == 14) {
            for (std::int32_t v : {12, 1, 6}) putLe32(expected, v);
        } else if (i == 50) {
            for (std::int32_t v : {2, 0, 0}) putLe32(expected, v);
        } else {
            for (std::int32_t v : {-1, 0, 0}) putLe32(expected, v);
        }
    }
    for (std::int32_t v : {990, 4, 1, 1, 5, 2, 8, 0}) putLe32(expected, v);
    EXPECT_EQ(engine::SettingsStore::shared().getBytes("bombmatrixdata"), expected);
}

TEST(RecordDefaults, OnlyEmptyCellsAndZeros) {
    const MatrixData m = MatrixData::initial();
    for (std::int32_t cell : m.cells) ASSERT_EQ(cell, -1);
    EXPECT_EQ(m.score, 0);
    for (const TraySlot& slot : m.tray) EXPECT_TRUE(slot.group == 0 && slot.shapeIndex == 0);

    // The bomb record gets its empty board from default construction alone, while the classic one
    // is obtained through initial().
    const BombMatrixData b;
    for (const BombCell& cell : b.cells) ASSERT_TRUE(cell.colour == -1 && cell.isBomb == 0 && cell.bombCount == 0);
    EXPECT_EQ(b.score, 0);
    EXPECT_EQ(b.movesSinceBomb, 0);
    for (const TraySlot& slot : b.tray) EXPECT_TRUE(slot.group == 0 && slot.shapeIndex == 0);
}

struct ConversionCase {
    int value;
    unsigned short width;
    char fill;
    unsigned flags;
    const char* expected;
};

TEST(StringConverterTest, WritesThroughATextStream) {
    // With the internal flag the fill goes between sign and digits: -42 in width 6 with '0' gives
    // -00042. Without it the fill comes before the sign, as in ***-42.
    const ConversionCase cases[] = {
        {0, 0, ' ', 0, "0"},
        {1250, 0, ' ', 0, "1250"},
        {-3, 0, ' ', 0, "-3"},
        {INT_MIN, 0, ' ', 0, "-2147483648"},
        {42, 5, '0', 0, "00042"},
        {42, 5, ' ', static_cast<unsigned>(std::ios_base::left), "42   "},
        // Added, not replacing: with decimal still set, hex leaves the base ambiguous, so decimal.
        {255, 0, ' ', static_cast<unsigned>(std::ios_base::hex), "255"},
        {7, 0, ' ', static_cast<unsigned>(std::ios_base::showpos), "+7"},
        {123, 2, '*', 0, "123"},  // the width is a minimum
        {-42, 6, '*', 0, "***-42"},
        {-42, 6, '0', static_cast<unsigned>(std::ios_base::internal), "-00042"},
        {7, 4, '0', static_cast<unsigned>(std::ios_base::internal | std::ios_base::showpos), "+007"},
        // Two adjustments at once are neither left nor internal: padded before.
        {7, 3, '.', static_cast<unsigned>(std::ios_base::left | std::ios_base::internal), "..7"},
    };
    for (const ConversionCase& c : cases) {
        EXPECT_EQ(StringConverter::toString(c.value, c.width, c.fill, c.flags), c.expected) << c.value;
    }
    EXPECT_EQ(StringConverter::toString(-3), "-3");
}

struct SaturationCase {
    std::int32_t a;
    std::int32_t b;
    std::int32_t sum;
    std::int32_t difference;
};

TEST(CheckedMathTest, SaturatesAtTheInt32Limits) {
    // 0 - INT_MIN is 2147483648, one above the range, so it clamps to INT_MAX; negating INT_MIN
    // first and then adding would overflow. INT_MIN + INT_MAX is exactly -1 and must not be
    // clamped.
    const SaturationCase cases[] = {
        {2, 3, 5, -1},
        {INT_MAX, 1, INT_MAX, INT_MAX - 1},
        {INT_MIN, 1, INT_MIN + 1, INT_MIN},
        {INT_MIN, -1, INT_MIN, INT_MIN + 1},
        {INT_MAX, INT_MAX, INT_MAX, 0},
        {INT_MIN, INT_MAX, -1, INT_MIN},
        {0, INT_MIN, INT_MIN, INT_MAX},
    };
    for (const SaturationCase& c : cases) {
        EXPECT_EQ(checked::saturatingAdd(c.a, c.b), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(checked::saturatingSub(c.a, c.b), c.difference) << c.a << " - " << c.b;
    }
}

}  // namespace
