#pragma once
// The saved records. Each is stored as its byte image (little-endian 32-bit integers, no
// header, no padding), so the layouts below are the stored format and must not change.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "records are stored as little-endian byte images");

inline constexpr int kBoardRows = 10;
inline constexpr int kBoardCols = 10;
inline constexpr int kBoardCells = kBoardRows * kBoardCols;
inline constexpr int kTraySize = 3;
/// The side of a board cell in design units; a piece lays its tiles out on the same pitch.
inline constexpr float kCellSize = 66.0f;
/// A record cell that holds no tile.
inline constexpr std::int32_t kEmptyCell = -1;
/// `BombCell::colour` of a bomb.
inline constexpr std::int32_t kBombColour = 12;

/// Best scores, stored under "data".
struct PlayerData {
    std::int32_t gameTimes = 0;
    std::int32_t maxScore = 0;
    std::int32_t bombMaxScore = 0;
    std::int32_t reserved = 0;
};

/// One tray piece, naming a catalogue shape.
struct TraySlot {
    std::int32_t group = 0;
    std::int32_t shapeIndex = 0;
};

/// The saved Classic game, stored under "matrixdata". Cells are row-major
/// (row * 10 + col, row 0 at the top): -1 empty, else the colour frame number 0 to 8.
struct MatrixData {
    std::int32_t cells[kBoardCells];
    std::int32_t score;
    TraySlot tray[kTraySize];

    /// All cells empty, score and tray 0: the record's value at process start and after a reset.
    [[nodiscard]] static MatrixData initial();
};

/// One cell of the saved Bomb game. Only `colour` means anything unless it is 12 (a bomb).
struct BombCell {
    std::int32_t colour;
    std::int32_t isBomb;
    std::int32_t bombCount;
};

/// The saved Bomb game, stored under "bombmatrixdata".
struct BombMatrixData {
    /// Every cell -1, 0, 0; score, movesSinceBomb and the tray 0.
    BombMatrixData();

    BombCell cells[kBoardCells];
    std::int32_t score;
    std::int32_t movesSinceBomb;
    TraySlot tray[kTraySize];
};

inline MatrixData MatrixData::initial() {
    MatrixData record{};
    for (std::int32_t& cell : record.cells) cell = kEmptyCell;
    return record;
}

inline BombMatrixData::BombMatrixData() : cells{}, score(0), movesSinceBomb(0), tray{} {
    for (BombCell& cell : cells) cell = BombCell{kEmptyCell, 0, 0};
}

static_assert(std::is_trivially_copyable_v<PlayerData> && std::is_standard_layout_v<PlayerData>);
static_assert(std::is_trivially_copyable_v<MatrixData> && std::is_standard_layout_v<MatrixData>);
static_assert(std::is_trivially_copyable_v<BombMatrixData> && std::is_standard_layout_v<BombMatrixData>);

static_assert(sizeof(PlayerData) == 16);
static_assert(offsetof(PlayerData, gameTimes) == 0);
static_assert(offsetof(PlayerData, maxScore) == 4);
static_assert(offsetof(PlayerData, bombMaxScore) == 8);
static_assert(offsetof(PlayerData, reserved) == 12);

static_assert(sizeof(TraySlot) == 8);
static_assert(offsetof(TraySlot, group) == 0);
static_assert(offsetof(TraySlot, shapeIndex) == 4);

static_assert(sizeof(MatrixData) == 428);
static_assert(offsetof(MatrixData, cells) == 0);
static_assert(offsetof(MatrixData, score) == 400);
static_assert(offsetof(MatrixData, tray) == 404);

static_assert(sizeof(BombCell) == 12);
static_assert(offsetof(BombCell, colour) == 0);
static_assert(offsetof(BombCell, isBomb) == 4);
static_assert(offsetof(BombCell, bombCount) == 8);

static_assert(sizeof(BombMatrixData) == 1232);
static_assert(offsetof(BombMatrixData, cells) == 0);
static_assert(offsetof(BombMatrixData, score) == 1200);
static_assert(offsetof(BombMatrixData, movesSinceBomb) == 1204);
static_assert(offsetof(BombMatrixData, tray) == 1208);
