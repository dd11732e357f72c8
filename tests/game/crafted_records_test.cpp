// Saved games that the game never writes but a damaged or hand-edited store can hold: the
// extreme integers, colours far outside 0..8, bomb fields on cells that are no bomb, tray
// entries that name no shape, values shorter or longer than the record. Each must resume
// (or start anew) as the stored format says and then play on, every move saved as the
// rules say; the sanitizer build runs these too.
#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <vector>

#include "SceneTestFixture.h"
#include "core/GameContext.h"
#include "model/GameRandom.h"
#include "scenes/bomb/LumoBombSence.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Takes the record's memory as it lies, so it equals the stored little-endian image only on a
// little-endian machine and only while the record has no padding between its fields.
template <class Record>
Bytes bytesOf(const Record& record) {
    const auto* p = reinterpret_cast<const unsigned char*>(&record);
    return Bytes(p, p + sizeof record);
}

// Takes its bytes by value, so the caller's image stays whole. A smaller size cuts the end off; a
// larger one appends the fill byte.
Bytes resized(Bytes bytes, std::size_t size, unsigned char fill = 0) {
    bytes.resize(size, fill);
    return bytes;
}

/// The record as loading reads a stored value: zero-padded when short, cut when long.
template <class Record>
Record asLoaded(const Bytes& stored) {
    // The zeroed image supplies whatever the stored value lacks. A missing cell therefore reads as
    // 0, a filled tile of colour 0, and not as the -1 of an empty cell.
    unsigned char image[sizeof(Record)] = {};
    // The check for empty keeps a possibly null data() out of memcpy, and min() drops bytes beyond
    // the record.
    if (!stored.empty()) std::memcpy(image, stored.data(), std::min(stored.size(), sizeof image));
    Record record;
    std::memcpy(&record, image, sizeof record);
    return record;
}

/// The colour a tile shows for a stored value of 0 or more.
int frameFor(int value) {
    // Values 0 to 8 show themselves, 9 shows 6, 10 shows 7 and anything from 11 up shows 8, so
    // 1000 gives 8. Callers test for a negative value first, since one would come back unchanged.
    if (value <= 8) return value;
    return value == 9 ? 6 : (value == 10 ? 7 : 8);
}

// Cells not listed stay -1, and the one tray entry given is copied into all three slots; use
// withTray for slots that differ.
MatrixData classic(int score, std::initializer_list<std::pair<int, int>> cells, TraySlot tray = {0, 0}) {
    MatrixData record = MatrixData::initial();
    record.score = score;
    for (const auto& [index, value] : cells) record.cells[index] = value;
    for (TraySlot& slot : record.tray) slot = tray;
    return record;
}

BombMatrixData bomb(int score, int movesSinceBomb, std::initializer_list<std::pair<int, BombCell>> cells,
                    TraySlot tray = {0, 0}) {
    BombMatrixData record;
    record.score = score;
    record.movesSinceBomb = movesSinceBomb;
    for (const auto& [index, cell] : cells) record.cells[index] = cell;
    for (TraySlot& slot : record.tray) slot = tray;
    return record;
}

// Works on a copy, so a shared record such as kOneTile can be the base of several cases.
template <class Record>
Record withTray(Record record, TraySlot a, TraySlot b, TraySlot c) {
    record.tray[0] = a;
    record.tray[1] = b;
    record.tray[2] = c;
    return record;
}

/// Values from -1000 to 1000 in steps of 20 over the board, mixed so that no line is full.
int sweptValue(int cell) {
    // 37 and 101 share no factor, so the 100 cells get 100 different values: cell 0 holds -1000,
    // cell 1 -260, cell 2 480 and cell 30 the top value, 1000. All are multiples of 20; cell 15
    // holds 0, and each value above it shows colour 8.
    return -1000 + ((cell * 37) % 101) * 20;
}

struct CraftedCase {
    const char* name;
    Bytes stored;  ///< the mode's record value in the store; empty: the key is absent
    bool resumes;  ///< else a new game starts
};
// GoogleTest finds this by argument lookup and prints the case's name in place of a raw dump of
// the struct's bytes.
void PrintTo(const CraftedCase& c, std::ostream* os) {
    *os << c.name;
}
// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique within its suite.
std::string caseName(const ::testing::TestParamInfo<CraftedCase>& info) {
    return info.param.name;
}

// The two scenes name their fit test differently. This pair of overloads gives the shared fixture
// one name to call for both.
bool fitsAt(LumoClassicSence& scene, LumoPendingPoint* piece, int row, int col) {
    return scene.matchTileByRowAndCol(piece, row, col);
}
bool fitsAt(LumoBombSence& scene, LumoPendingPoint* piece, int row, int col) {
    return scene.bombMatchTileByRowAndCol(piece, row, col);
}

// The board fixture already brings in the GoogleTest base class, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base. Because the base depends on
// GameScene, inherited members need this-> or Fixture:: to be found.
template <class GameScene>
class CraftedRecordTest : public BoardSceneFixture<GameScene>,
                          public ::testing::WithParamInterface<CraftedCase> {
protected:
    using Fixture = BoardSceneFixture<GameScene>;

    // The order matters: the crafted value is written and flushed before launch, so the game
    // starts with it already in the store. The seed is set after launch and just before the scene
    // opens, so what launch does cannot shift the random sequence the scene starts from.
    void openOn(const char* key) {
        const CraftedCase& c = this->GetParam();
        if (!c.stored.empty()) engine::SettingsStore::shared().setBytes(key, c.stored);
        ASSERT_TRUE(engine::SettingsStore::shared().flush());
        this->launch();
        GameRandom::seed(7);
        this->openScene();
    }

    void expectScore(int score) const {
        EXPECT_EQ(this->scene->score(), score);
        EXPECT_EQ(this->scene->shownScore, score) << "a resumed score is shown at once";
        EXPECT_EQ(this->scene->curScoreLabel->text(), std::to_string(score));
    }

    // Taking the array by reference keeps its length in the type, so a tray of another size does
    // not compile.
    void expectTray(const TraySlot (&saved)[kTraySize]) const {
        ASSERT_EQ(this->scene->tray.size(), 3u);
        for (std::size_t i = 0; i < kTraySize; ++i) {
            const LumoPendingHead* shape = this->scene->tray[i]->shape;
            ASSERT_NE(shape, nullptr);
            // Looking the shape up by its own group and index must give back the same pointer,
            // which shows that the slot holds the catalogue's entry and not a copy.
            EXPECT_EQ(gEnvObj().tileManager->getTiles(shape->group, shape->shapeIndex), shape)
                << "a catalogue shape";
            const LumoPendingHead* named =
                gEnvObj().tileManager->getTiles(saved[i].group, saved[i].shapeIndex);
            // A pair that names no shape looks up as null. Such a slot, like those of a new game,
            // may hold whatever shape the scene chose, as long as it is in the catalogue.
            if (this->GetParam().resumes && named != nullptr) {
                EXPECT_EQ(shape, named) << "slot " << i << " keeps the shape it names";
            }
        }
    }

    /// Up to three moves on the first cells the scene's own fit test accepts, each followed
    /// by `checkSaved`; a game that locks up (no move, or a bomb gone off) ends and is discarded.
    template <class CheckSaved>
    void playOn(CheckSaved checkSaved, bool (*hasSavedGame)()) {
        for (int move = 0; move < 3; ++move) {
            SCOPED_TRACE("move " + std::to_string(move + 1));
            Fixture::seconds(1.0f);
            // A busy scene is treated like one without a fitting move: both must lead to the end
            // of the game, checked after three more seconds.
            const std::optional<std::array<int, 3>> placement =
                this->scene->isBusy ? std::nullopt : firstPlacement();
            if (!placement) {
                Fixture::seconds(3.0f);
                EXPECT_FALSE(hasSavedGame()) << "a game that cannot go on ends, and its record is reset";
                return;
            }
            const int scoreBefore = this->scene->score();
            const std::size_t trayBefore = this->scene->tray.size();
            this->drag(static_cast<std::size_t>((*placement)[0]), (*placement)[1], (*placement)[2]);
            // The dragged piece leaves its slot, so an unchanged count means that the tray was
            // filled up again after the drop.
            ASSERT_EQ(this->scene->tray.size(), trayBefore) << "the drop was taken";
            // Greater or equal, since a score already at INT_MAX cannot rise.
            EXPECT_GE(this->scene->score(), scoreBefore)
                << "a move never costs points, also at the top of the range";
            checkSaved(scoreBefore);
        }
    }

    /// The score a move leaves in the record: the scene's, so the next resume shows what the
    /// screen showed. Only scores of 1 or more are written, and every move earns points.
    void expectSavedScore(int recordScore, int sceneScoreBefore) const {
        const int score = this->scene->score();
        EXPECT_EQ(recordScore, score) << "the screen and the record disagree";
        // Only a move that starts from INT_MAX has a known result here. A record at INT_MAX - 3
        // reaches this check from the move after the one that takes it to the limit.
        if (sceneScoreBefore == INT_MAX) {
            EXPECT_EQ(score, INT_MAX) << "the score saturates";
        }
    }

    /// What the store's file holds under `key` is the record in memory.
    template <class Record>
    void expectOnDisk(const char* key, const Record& record) const {
        EXPECT_EQ(this->storeOnDisk().getBytes(key), bytesOf(record));
    }

private:
    // Tries tray slots in order, then rows, then columns, and returns {slot, row, column} of the
    // first fit, so the same board and tray always lead to the same move.
    std::optional<std::array<int, 3>> firstPlacement() {
        for (std::size_t slot = 0; slot < this->scene->tray.size(); ++slot) {
            for (int row = 0; row < kBoardRows; ++row) {
                for (int col = 0; col < kBoardCols; ++col) {
                    const bool fits = fitsAt(*this->scene, this->scene->tray[slot], row, col);
                    // Runs after each probe, whether it fitted or not, so that neither the next
                    // probe nor the real drag starts with tips left from this one.
                    this->scene->resetTipsTiles();
                    if (fits) return std::array<int, 3>{static_cast<int>(slot), row, col};
                }
            }
        }
        return std::nullopt;
    }
};

// --- Classic --------------------------------------------------------------------------

using CraftedClassicRecordTest = CraftedRecordTest<LumoClassicSence>;

TEST_P(CraftedClassicRecordTest, ResumesAsStoredAndPlaysOn) {
    openOn("matrixdata");
    const CraftedCase& c = GetParam();
    const auto loaded = asLoaded<MatrixData>(c.stored);
    EXPECT_EQ(GameManage::validMatrixData(), c.resumes);

    expectScore(c.resumes ? std::max(loaded.score, 0) : 0);  // a negative score resumes as 0
    for (int i = 0; i < kBoardCells; ++i) {
        const BoardCell& tile = scene->boardCells()[static_cast<std::size_t>(i)];
        ASSERT_NE(scene->tileAt(i / kBoardCols, i % kBoardCols), nullptr);
        // An absent key loads as all zeros, which alone would look like a full board of colour 0;
        // c.resumes keeps that case expecting an empty one.
        const bool filled = c.resumes && loaded.cells[i] >= 0;
        EXPECT_EQ(tile.occupied, filled) << "cell " << i;
        if (filled) {
            EXPECT_EQ(tile.colour, frameFor(loaded.cells[i])) << "cell " << i;
        }
    }
    expectTray(loaded.tray);

    playOn(
        [&](int scoreBefore) {
            const MatrixData& record = GameManage::shared().playerMatrixData;
            for (int i = 0; i < kBoardCells; ++i) {
                const BoardCell& tile = scene->boardCells()[static_cast<std::size_t>(i)];
                // A move saves the colour shown, not the number first loaded: a cell stored as
                // 1000 resumes as 8 and is written back as 8, and one stored as -1000 becomes -1.
                EXPECT_EQ(record.cells[i], tile.occupied ? tile.colour : -1) << "cell " << i;
            }
            expectSavedScore(record.score, scoreBefore);
            expectOnDisk("matrixdata", record);
        },
        &GameManage::validMatrixData);
}

const MatrixData kOneTile = classic(0, {{55, 3}});

// A tile or a score above 0 is enough to resume: INT_MAX on an empty board does, -500 with a tile
// does, INT_MIN on an empty board does not. The record is 428 bytes. Cutting it to 400 leaves the
// cells and zeroes score and tray; cutting it to 427 loses only the high byte of the last
// shapeIndex, which was 0 anyway. The single byte 0xff makes cell 0 hold 255, shown as 8, and the
// other 99 cells 0.
INSTANTIATE_TEST_SUITE_P(
    Records, CraftedClassicRecordTest,
    ::testing::Values(
        CraftedCase{"max_score_on_an_empty_board", bytesOf(classic(INT_MAX, {})), true},
        CraftedCase{"score_just_below_max_saturates", bytesOf(classic(INT_MAX - 3, {{0, 2}})), true},
        CraftedCase{"min_score_with_a_tile", bytesOf(classic(INT_MIN, {{0, 2}})), true},
        CraftedCase{"negative_score_with_a_tile", bytesOf(classic(-500, {{0, 2}})), true},
        CraftedCase{"min_score_on_an_empty_board_is_no_game", bytesOf(classic(INT_MIN, {})), false},
        CraftedCase{"colours_from_minus_1000_to_1000",
                    [] {
                        MatrixData r = classic(10, {});
                        for (int i = 0; i < kBoardCells; ++i) r.cells[i] = sweptValue(i);
                        return bytesOf(r);
                    }(),
                    true},
        CraftedCase{"colours_at_the_int_limits", bytesOf(classic(5, {{0, INT_MAX}, {1, INT_MIN}, {2, -2}})),
                    true},
        CraftedCase{"tray_pairs_that_name_no_shape",
                    bytesOf(withTray(kOneTile, {INT_MIN, INT_MAX}, {12, 0}, {0, -1})), true},
        CraftedCase{"tray_mixing_real_shapes_and_none",
                    bytesOf(withTray(kOneTile, {11, 0}, {-1, -1}, {5, 3})), true},
        CraftedCase{"only_the_cells", resized(bytesOf(kOneTile), 400), true},
        CraftedCase{"one_byte_short", resized(bytesOf(classic(70, {{9, 1}}, {4, 1})), 427), true},
        CraftedCase{"a_single_byte_fills_the_board_with_zeros", Bytes{0xff}, true},
        CraftedCase{"longer_than_any_record", resized(bytesOf(classic(40, {{99, 8}})), 5000, 0x7f), true},
        CraftedCase{"absent", Bytes{}, false}),
    caseName);

// --- Bomb -----------------------------------------------------------------------------

using CraftedBombRecordTest = CraftedRecordTest<LumoBombSence>;

TEST_P(CraftedBombRecordTest, ResumesAsStoredAndPlaysOn) {
    openOn("bombmatrixdata");
    const CraftedCase& c = GetParam();
    const auto loaded = asLoaded<BombMatrixData>(c.stored);
    EXPECT_EQ(GameManage::validBombMatrixData(), c.resumes);

    expectScore(c.resumes ? std::max(loaded.score, 0) : 0);  // a negative score resumes as 0
    // Unlike the score, this counter is expected back exactly as stored, negative values and the
    // integer limits included.
    EXPECT_EQ(scene->movesSinceBomb, c.resumes ? loaded.movesSinceBomb : 0);
    for (int i = 0; i < kBoardCells; ++i) {
        const BoardCell& tile = scene->boardCells()[static_cast<std::size_t>(i)];
        ASSERT_NE(scene->tileAt(i / kBoardCols, i % kBoardCols), nullptr);
        const BombCell& saved = loaded.cells[i];
        const bool filled = c.resumes && saved.colour >= 0;
        // A bomb needs both the bomb colour and isBomb equal to exactly 1. With isBomb 0 or
        // INT_MAX the cell is an ordinary tile showing frameFor of its colour, and colour 3 with
        // isBomb 1 is just a tile of colour 3.
        const bool isBomb = filled && saved.colour == kBombColour && saved.isBomb == 1;
        EXPECT_EQ(tile.occupied, filled) << "cell " << i;
        EXPECT_EQ(tile.bomb, isBomb) << "cell " << i;
        if (isBomb) {
            EXPECT_EQ(tile.bombCount, saved.bombCount) << "cell " << i;
        } else if (filled) {
            EXPECT_EQ(tile.colour, frameFor(saved.colour)) << "cell " << i;
        }
    }
    expectTray(loaded.tray);

    playOn(
        [&](int scoreBefore) {
            const BombMatrixData& record = GameManage::shared().playerBombMatrixData;
            for (int i = 0; i < kBoardCells; ++i) {
                const BoardCell& tile = scene->boardCells()[static_cast<std::size_t>(i)];
                const BombCell& saved = record.cells[i];
                // For empty cells and ordinary tiles only the colour is compared; their isBomb and
                // bombCount are left unchecked here.
                if (!tile.occupied) {
                    EXPECT_EQ(saved.colour, -1) << "cell " << i;
                } else if (tile.bomb) {
                    EXPECT_EQ(saved.colour, kBombColour) << "cell " << i;
                    EXPECT_EQ(saved.isBomb, 1) << "cell " << i;
                    EXPECT_EQ(saved.bombCount, tile.bombCount) << "cell " << i;
                } else {
                    EXPECT_EQ(saved.colour, tile.colour) << "cell " << i;
                }
            }
            EXPECT_EQ(record.movesSinceBomb, scene->movesSinceBomb);
            expectSavedScore(record.score, scoreBefore);
            expectOnDisk("bombmatrixdata", record);
        },
        &GameManage::validBombMatrixData);
}

constexpr BombCell kTile{4, 0, 0};
constexpr BombCell bombAt(int count) {
    return BombCell{kBombColour, 1, count};
}

// The record is 1232 bytes. Cutting it to 1200 keeps the cells, so the stored 4 moves read back as
// 0. Cutting it to 1213 keeps score, moves, the first slot's group and one byte of its shapeIndex:
// that slot is still {8, 0}, while the other two become {0, 0}. In the 5000-byte value the fill
// lies past the record's end and must have no effect.
INSTANTIATE_TEST_SUITE_P(
    Records, CraftedBombRecordTest,
    ::testing::Values(
        CraftedCase{"max_score_and_max_moves_since_bomb", bytesOf(bomb(INT_MAX, INT_MAX, {{0, kTile}})), true},
        CraftedCase{"min_score_and_min_moves_since_bomb", bytesOf(bomb(INT_MIN, INT_MIN, {{0, kTile}})), true},
        CraftedCase{"min_score_on_an_empty_board_is_no_game", bytesOf(bomb(INT_MIN, 3, {})), false},
        CraftedCase{"bomb_counts_at_the_int_limits",
                    bytesOf(bomb(10, 2, {{11, bombAt(INT_MAX)}, {23, bombAt(INT_MIN)}, {35, bombAt(3)}})), true},
        CraftedCase{"a_bomb_at_max_and_one_about_to_go_off", bytesOf(bomb(10, 2, {{11, bombAt(INT_MAX)}, {35, bombAt(1)}})),
                    true},
        CraftedCase{"bomb_fields_on_cells_that_are_no_bomb",
                    bytesOf(bomb(10, 1, {{0, {kBombColour, 0, 5}}, {1, {3, 1, INT_MIN}}, {2, {-1, 1, 4}},
                                         {3, {kBombColour, INT_MAX, -7}}})),
                    true},
        CraftedCase{"colours_from_minus_1000_to_1000",
                    [] {
                        BombMatrixData r = bomb(10, 0, {});
                        // Varies all three fields at once: odd cells carry the bomb flag, whatever
                        // their colour, and counts run from -50 at cell 0 to 49 at cell 99.
                        for (int i = 0; i < kBoardCells; ++i) r.cells[i] = {sweptValue(i), i % 2, i - 50};
                        return bytesOf(r);
                    }(),
                    true},
        CraftedCase{"tray_pairs_that_name_no_shape",
                    bytesOf(withTray(bomb(0, 0, {{55, kTile}}), {INT_MAX, 0}, {3, INT_MIN}, {-5, 2})), true},
        CraftedCase{"only_the_cells", resized(bytesOf(bomb(0, 4, {{55, bombAt(2)}})), 1200), true},
        CraftedCase{"cut_inside_the_tray", resized(bytesOf(bomb(90, 4, {{99, kTile}}, {8, 0})), 1213), true},
        CraftedCase{"a_single_byte_fills_the_board_with_zeros", Bytes{0x0c}, true},
        CraftedCase{"longer_than_any_record", resized(bytesOf(bomb(40, 1, {{99, bombAt(6)}})), 5000, 0x0c), true},
        CraftedCase{"absent", Bytes{}, false}),
    caseName);

}  // namespace
