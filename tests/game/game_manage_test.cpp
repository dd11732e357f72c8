// The game manager: switches, sounds, saved records, best scores and the award date.
#include <algorithm>
#include <climits>
#include <cstring>
#include <optional>
#include <vector>

#include "GameTestFixture.h"
#include "core/GameContext.h"
#include "model/GameRandom.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Checks the game manager's state in memory against the settings store that its switches, records
// and award date are kept in. Records are compared as raw byte images, the same form they are
// stored in, and pattern supplies recognisable bytes for them. Table-driven tests call
// restartProcess for each row that needs a fresh manager and store, then set the stored values,
// then load. The shared store shows what has been set, while storeOnDisk shows only what has been
// flushed, so the two together tell a setting from a durable save.
Bytes pattern(std::size_t length) {
    Bytes bytes(length);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>(i * 7 + 1);
    return bytes;
}

// Copies all sizeof(Record) bytes, any padding included, so two records count as equal only when
// every byte matches. The record must be plain data for this to mean anything: a pointer inside it
// would be compared by address.
template <class Record>
Bytes imageOf(const Record& record) {
    const auto* p = reinterpret_cast<const unsigned char*>(&record);
    return Bytes(p, p + sizeof(Record));
}

class GameManageTest : public GameTestFixture {};

// An empty optional leaves the key unset, which is a different case from a stored 0: unset means
// on, 0 means off.
struct SwitchCase {
    std::optional<int> stored;  // none: absent
    bool on;
};

TEST_F(GameManageTest, SwitchesAreOnOnlyForAStoredOneOrNothing) {
    const SwitchCase cases[] = {{std::nullopt, true}, {1, true}, {0, false}, {2, false}, {-1, false}};
    for (const SwitchCase& c : cases) {
        // The manager reads its switches once, so without a restart each row would see the values
        // read for the row before it.
        restartProcess();
        if (c.stored) {
            engine::SettingsStore::shared().setInt("soundeffect", *c.stored);
            engine::SettingsStore::shared().setInt("soundmusic", *c.stored);
        }
        // This call does the reading, so it has to come after the values are stored and before
        // SoundOn and MusicOn are looked at.
        ASSERT_NE(GameManage::getInstance(), nullptr);
        EXPECT_EQ(GameManage::shared().SoundOn, c.on) << c.stored.value_or(-99);
        EXPECT_EQ(GameManage::shared().MusicOn, c.on) << c.stored.value_or(-99);
    }
}

TEST_F(GameManageTest, TheInstanceReadsTheSwitchesOnlyOnce) {
    GameManage* first = GameManage::getInstance();
    engine::SettingsStore::shared().setInt("soundeffect", 0);
    EXPECT_EQ(GameManage::getInstance(), first);
    EXPECT_TRUE(GameManage::shared().SoundOn);
    // Unlike another getInstance call, initGame reads the switches again, and the 0 stored above
    // takes effect only now.
    GameManage::initGame();
    EXPECT_FALSE(GameManage::shared().SoundOn);
}

TEST_F(GameManageTest, SoundEffectsHonourTheSoundSwitch) {
    GameManage::shared().SoundOn = false;
    GameManage::playSoundEffect("button.mp3");
    EXPECT_TRUE(engine::Audio::shared().takeEffects().empty());

    GameManage::shared().SoundOn = true;
    GameManage::playSoundEffect("button.mp3");
    const std::vector<engine::EffectPlay> played = engine::Audio::shared().takeEffects();
    // Exactly one effect: the call made with the switch off left nothing behind to be played
    // later.
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].name, "button.mp3");
    EXPECT_FALSE(played[0].loop);
    EXPECT_FLOAT_EQ(played[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(played[0].pan, 0.0f);
    EXPECT_FLOAT_EQ(played[0].gain, 1.0f);
}

TEST_F(GameManageTest, MusicAlwaysPlaysAndTheSwitchOnlySetsItsVolume) {
    for (const bool on : {true, false}) {
        GameManage::shared().MusicOn = on;
        GameManage::playMusic("bg.mp3", true);
        const engine::MusicState& music = engine::Audio::shared().music();
        EXPECT_EQ(music.file, "bg.mp3");
        EXPECT_TRUE(music.loop);
        EXPECT_TRUE(music.playing);
        EXPECT_FLOAT_EQ(music.volume, on ? 0.2f : 0.0f);
    }
}

TEST_F(GameManageTest, AbsentRecordsKeepTheirDefaults) {
    GameManage::shared().playerData.maxScore = 55;  // what launch would find if nothing was stored
    GameManage::loadData();
    // A missing key leaves the record alone. If it were treated as an empty value and padded with
    // zeros, 55 would have become 0.
    EXPECT_EQ(GameManage::shared().playerData.maxScore, 55);
    EXPECT_EQ(imageOf(GameManage::shared().playerMatrixData), imageOf(MatrixData::initial()));
    EXPECT_EQ(imageOf(GameManage::shared().playerBombMatrixData), imageOf(BombMatrixData()));
}

struct LoadCase {
    const char* key;
    std::size_t storedLength;
};

// A stored value fills the record from its start; the rest of the record is zero and
// anything beyond the record's size is ignored, however long the value is.
TEST_F(GameManageTest, StoredValuesAreCutOrPaddedToTheRecord) {
    // The lengths run from a single byte to far more than a record holds, so both the padding and
    // the cutting are reached.
    const LoadCase cases[] = {
        {"data", 1},          {"data", 6},           {"data", 16},         {"data", 40},
        {"matrixdata", 400},  {"matrixdata", 428},   {"matrixdata", 600},  {"matrixdata", 2048},
        {"matrixdata", 2049}, {"matrixdata", 5000},  {"bombmatrixdata", 1200},
        {"bombmatrixdata", 1232}, {"bombmatrixdata", 3000},
    };
    for (const LoadCase& c : cases) {
        restartProcess();
        const Bytes stored = pattern(c.storedLength);
        engine::SettingsStore::shared().setBytes(c.key, stored);
        GameManage::loadData();

        Bytes actual;
        if (std::strcmp(c.key, "data") == 0) actual = imageOf(GameManage::shared().playerData);
        if (std::strcmp(c.key, "matrixdata") == 0) actual = imageOf(GameManage::shared().playerMatrixData);
        if (std::strcmp(c.key, "bombmatrixdata") == 0)
            actual = imageOf(GameManage::shared().playerBombMatrixData);
        // Builds the expected image at the record's own size, zeroed, then copies over whichever
        // is shorter, value or record. A one-byte "data" value gives the byte 1 followed by zeros;
        // a 5000-byte "matrixdata" value fills the whole record and its remaining bytes are
        // dropped.
        Bytes expected(actual.size(), 0);
        std::copy_n(stored.begin(), std::min(stored.size(), expected.size()), expected.begin());
        EXPECT_EQ(actual, expected) << c.key << " stored with " << c.storedLength << " bytes";
    }
}

TEST_F(GameManageTest, AShortClassicRecordLoadsWithScoreAndTrayZero) {
    Bytes cells;
    // Writes the 100 cells alone, four bytes each, 400 in all. Four 0xff bytes read back as -1, an
    // empty cell, and cell 42 is 5, 0, 0, 0, which is 5 with the low byte first.
    for (int i = 0; i < 100; ++i) {
        for (int b = 0; b < 4; ++b) cells.push_back(i == 42 ? (b == 0 ? 5 : 0) : 0xff);
    }
    // A score left over in memory shows that loading overwrites it: the 0 expected below comes
    // from the padding, not from a record that was zero already.
    GameManage::shared().playerMatrixData.score = 999;
    engine::SettingsStore::shared().setBytes("matrixdata", cells);
    GameManage::loadData();

    const MatrixData& m = GameManage::shared().playerMatrixData;
    EXPECT_EQ(m.cells[42], 5);
    EXPECT_EQ(m.cells[41], -1);
    EXPECT_EQ(m.score, 0);
    for (const TraySlot& slot : m.tray) EXPECT_TRUE(slot.group == 0 && slot.shapeIndex == 0);
}

TEST_F(GameManageTest, SavingWritesAllThreeRecordsDurably) {
    GameManage::shared().playerData.maxScore = 321;
    GameManage::shared().playerMatrixData.cells[5] = 4;
    GameManage::shared().playerBombMatrixData.cells[7] = {12, 1, 3};
    GameManage::saveData();

    // Reads back what reached the disk. The shared store would hold the values even if saveData
    // had not flushed them.
    engine::SettingsStore disk = storeOnDisk();
    EXPECT_EQ(disk.getBytes("data"), imageOf(GameManage::shared().playerData));
    EXPECT_EQ(disk.getBytes("matrixdata"), imageOf(GameManage::shared().playerMatrixData));
    EXPECT_EQ(disk.getBytes("bombmatrixdata"), imageOf(GameManage::shared().playerBombMatrixData));
}

// One offer to a best score; saves tells whether the "data" record must be written as a result.
struct BestScoreCase {
    int best;
    int offered;
    int expectedBest;
    bool saves;
};

TEST_F(GameManageTest, ABestScoreIsStoredOnlyWhenBeaten) {
    // An equal score neither changes the best nor saves, and a negative one does not replace 0.
    // The last row beats the best by one at the very top of the int range.
    const BestScoreCase cases[] = {
        {100, 101, 101, true}, {100, 100, 100, false}, {100, 99, 100, false}, {0, -5, 0, false},
        {INT_MAX - 1, INT_MAX, INT_MAX, true},
    };
    for (const bool bomb : {false, true}) {
        for (const BestScoreCase& c : cases) {
            // Also empties the store. Without that, the "data" value saved by the 101 row would
            // still be there when the 100 row expects none.
            restartProcess();
            // Bound anew for each row, after the restart, so that it refers to the current
            // manager's record and not to an earlier one.
            int& best = bomb ? GameManage::shared().playerData.bombMaxScore
                             : GameManage::shared().playerData.maxScore;
            best = c.best;
            bomb ? GameManage::setBombGameMaxScore(c.offered) : GameManage::setGameMaxScore(c.offered);
            EXPECT_EQ(best, c.expectedBest) << (bomb ? "bomb " : "classic ") << c.offered;
            EXPECT_EQ(!engine::SettingsStore::shared().getBytes("data").empty(), c.saves)
                << (bomb ? "bomb " : "classic ") << c.offered;
        }
    }
}

TEST_F(GameManageTest, GameTimesSaturateInsteadOfWrapping) {
    // Adding 5 to INT_MAX - 1 would pass the end of the int range, so the count must stop at
    // INT_MAX, and the capped value is still saved.
    GameManage::shared().playerData.gameTimes = INT_MAX - 1;
    GameManage::addGameTimes(5);
    EXPECT_EQ(GameManage::shared().playerData.gameTimes, INT_MAX);
    EXPECT_FALSE(engine::SettingsStore::shared().getBytes("data").empty());
}

TEST_F(GameManageTest, AClassicGameIsWorthResumingWithScoreOrATile) {
    MatrixData& m = GameManage::shared().playerMatrixData;
    m.tray[0] = {8, 0};
    EXPECT_FALSE(GameManage::validMatrixData()) << "tray entries alone do not count";
    m.score = 5;
    EXPECT_TRUE(GameManage::validMatrixData());
    m.score = -5;
    EXPECT_FALSE(GameManage::validMatrixData());
    // The score is still -5, so the tile alone decides. Index 99 is the last cell and 0 is a real
    // tile, so the search must run to the end and must not take 0 for empty.
    m.cells[99] = 0;
    EXPECT_TRUE(GameManage::validMatrixData());
}

TEST_F(GameManageTest, ABombGameIsWorthResumingWithScoreOrAFilledCell) {
    BombMatrixData& b = GameManage::shared().playerBombMatrixData;
    b.cells[0].isBomb = 1;  // ignored unless the colour says bomb
    EXPECT_FALSE(GameManage::validBombMatrixData());
    b.cells[63].colour = 12;
    EXPECT_TRUE(GameManage::validBombMatrixData());
    // Empties the cell again, so that the score of 1 is the only thing left that can make the game
    // worth resuming.
    b.cells[63].colour = -1;
    b.score = 1;
    EXPECT_TRUE(GameManage::validBombMatrixData());
}

TEST_F(GameManageTest, ResettingTheGameRecordsSavesThemEmpty) {
    GameManage::shared().playerMatrixData.cells[3] = 2;
    GameManage::shared().playerMatrixData.score = 80;
    GameManage::shared().playerMatrixData.tray[2] = {4, 1};
    GameManage::resetMatrixData();
    EXPECT_EQ(imageOf(GameManage::shared().playerMatrixData), imageOf(MatrixData::initial()));
    EXPECT_EQ(storeOnDisk().getBytes("matrixdata"), imageOf(MatrixData::initial()));

    GameManage::shared().playerBombMatrixData.cells[3] = {12, 1, 4};
    GameManage::shared().playerBombMatrixData.score = 80;
    GameManage::shared().playerBombMatrixData.movesSinceBomb = 3;
    GameManage::shared().playerBombMatrixData.tray[1] = {6, 0};
    GameManage::resetBombMatrixData();
    // The bomb reset clears the cells, the score and the tray but carries movesSinceBomb over, so
    // the expected record is a default one with that count still at 3, both in memory and on disk.
    BombMatrixData expected;
    expected.movesSinceBomb = 3;
    EXPECT_EQ(imageOf(GameManage::shared().playerBombMatrixData), imageOf(expected));
    EXPECT_EQ(storeOnDisk().getBytes("bombmatrixdata"), imageOf(expected));
}

// std::tm counts years from 1900 and months from 0, so 2024-03-15 becomes 124, 2 and 15.
std::tm date(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    return t;
}

struct AwardCase {
    int year, month, day;
    bool due;
};

TEST_F(GameManageTest, TheDailyAwardIsDueAfterTheStoredDate) {
    EXPECT_TRUE(GameManage::checkAwardTime(date(2024, 3, 15))) << "nothing stored yet";

    GameManage::writeAwardTime(date(2024, 3, 15));
    // 2024-04-01 has a smaller day than the stored date, and 2025-01-01 a smaller month and day,
    // yet both are due: a smaller field does not hold back a later month or year.
    const AwardCase cases[] = {
        {2024, 3, 15, false}, {2024, 3, 14, false}, {2024, 3, 16, true},
        {2024, 4, 1, true},   {2025, 1, 1, true},   {2023, 12, 31, true},  // a later month counts, whatever the year
    };
    for (const AwardCase& c : cases) {
        EXPECT_EQ(GameManage::checkAwardTime(date(c.year, c.month, c.day)), c.due)
            << c.year << "-" << c.month << "-" << c.day;
    }
    EXPECT_EQ(engine::SettingsStore::shared().getInt("awardyear", 0), 2024);
    // The month is stored counted from 1, so March is 3 here although tm_mon holds 2.
    EXPECT_EQ(engine::SettingsStore::shared().getInt("awardmonth", 0), 3);
    EXPECT_EQ(engine::SettingsStore::shared().getInt("awardday", 0), 15);
    EXPECT_EQ(storeOnDisk().getInt("awardyear", 0), 0) << "writing the date does not flush";
}

// Contexts share nothing: a new one is a new process's game, and the one before it comes
// back as it was.
TEST_F(GameManageTest, ANewGameContextStartsFreshAndHandsBackTheOneBefore) {
    GameManage::getInstance();
    GameManage& outer = GameManage::shared();
    // From here each value is moved off its default, so that anything leaking into the inner
    // context would show up there.
    outer.MusicOn = outer.SoundOn = false;
    outer.bannerHeight = outer.TotalScore = 9;
    outer.offsetY = 140.0f;
    outer.isHiddenBanner = outer.bBombLayer = outer.isRewarded = true;
    outer.playerData.maxScore = 1;
    outer.playerMatrixData.score = 1;
    outer.playerBombMatrixData.cells[0].colour = 3;
    GameRandom::seed(77);
    // Draws one value, so that a sequence which goes on can be told from one started again at seed
    // 77.
    GameRandom::next();
    ASSERT_NE(GameScreens::makers().mainMenuScene, nullptr) << "the fixture wires the screens";
    {
        // Constructing the context makes it the current one, and its destructor at the closing
        // brace brings the outer one back. The checks after the block depend on that scope ending.
        const GameContext fresh;
        const GameManage& inner = GameManage::shared();
        EXPECT_NE(&inner, &outer);
        EXPECT_TRUE(inner.MusicOn && inner.SoundOn);
        EXPECT_EQ(inner.bannerHeight, 0);
        EXPECT_EQ(inner.TotalScore, 0);
        EXPECT_EQ(inner.offsetY, 0.0f);
        EXPECT_FALSE(inner.isHiddenBanner || inner.bBombLayer || inner.isRewarded);
        EXPECT_EQ(imageOf(inner.playerData), imageOf(PlayerData{}));
        EXPECT_EQ(imageOf(inner.playerMatrixData), imageOf(MatrixData::initial()));
        EXPECT_EQ(imageOf(inner.playerBombMatrixData), imageOf(BombMatrixData()));
        // A default Generator starts at seed 1, so the inner sequence must not have been touched
        // by the outer seed of 77.
        EXPECT_EQ(GameRandom::next(), GameRandom::Generator().next()) << "seed 1's sequence";
        EXPECT_EQ(GameScreens::makers().mainMenuScene, nullptr);
        EXPECT_EQ(gEnvObj().tileManager, nullptr);

        engine::SettingsStore::shared().setInt("soundeffect", 0);
        // The accesses through shared above did not read the switches; this first getInstance call
        // in the context does.
        GameManage::getInstance();
        EXPECT_FALSE(GameManage::shared().SoundOn) << "a new context reads the switches again";
    }
    EXPECT_EQ(&GameManage::shared(), &outer);
    EXPECT_EQ(outer.TotalScore, 9);
    EXPECT_NE(GameScreens::makers().mainMenuScene, nullptr);
    GameRandom::Generator outerSequence(77);
    // Skips the value the outer context drew before the block, so the next line compares second
    // values. The number drawn inside the block must not count.
    outerSequence.next();
    EXPECT_EQ(GameRandom::next(), outerSequence.next()) << "the outer sequence goes on where it was";
}

}  // namespace
