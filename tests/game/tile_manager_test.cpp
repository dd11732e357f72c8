// The shape catalogue and the random choice of the next piece. Expected draws are worked
// out by replaying `GameRandom` from the same seed: scale, group, (damping), shape.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "core/GameContext.h"
#include "model/GameRandom.h"
#include "model/PendingTileManager.h"

namespace {

/// The values `GameRandom` gives after seeding with `seed`, then the generator back at that seed.
std::vector<int> replay(unsigned seed, int count = 8) {
    GameRandom::seed(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(GameRandom::next());
    GameRandom::seed(seed);
    return values;
}

/// How many values of `values` the generator has used since the seed.
int drawsUsed(const std::vector<int>& values) {
    // Takes one more value from the generator and looks it up in the replayed list. Its index is
    // the number of values used before: after three draws the next value is values[3], so the
    // result is 3. The call itself uses up a value, so it belongs after the draw under test. If a
    // value occurs twice in the list, the first match counts.
    const int next = GameRandom::next();
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] == next) return static_cast<int>(i);
    }
    // The next value is not in the list, for example because more draws were made than the replay
    // holds.
    return -1;
}

// Counts the cells above zero over all rows, so the result does not depend on where in the grid a
// shape lies.
int tileCount(const LumoPendingHead& head) {
    int n = 0;
    for (const auto& row : head.cells) {
        for (int cell : row) n += cell > 0 ? 1 : 0;
    }
    return n;
}

class TileManagerTest : public ::testing::Test {
protected:
    // Without init() the catalogue is empty and every draw gives null, as the last test here
    // shows.
    void SetUp() override { manager.init(); }
    // The tests steer the manager through GameRandom::seed, so the random source handed over here
    // has to be the one that call seeds.
    PendingTileManager manager{GameContext::current().random()};
};

TEST_F(TileManagerTest, CatalogueHasTwelveGroupsOfTwentyFourShapes) {
    // Shapes per group; the twelve entries add up to 24. The table below gives the filled cells of
    // each shape in the same order.
    const std::vector<int> sizes = {1, 2, 2, 2, 2, 4, 1, 4, 1, 2, 2, 1};
    const std::vector<std::vector<int>> tiles = {{1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {3, 3, 3, 3},
                                                 {4}, {5, 5, 5, 5}, {9}, {4, 4}, {5, 5}, {5}};
    const auto& catalogue = manager.catalogue();
    // An assertion rather than an expectation, because the loop uses g to index both tables.
    ASSERT_EQ(catalogue.size(), sizes.size());
    for (std::size_t g = 0; g < catalogue.size(); ++g) {
        ASSERT_EQ(catalogue[g].size(), static_cast<std::size_t>(sizes[g])) << "group " << g;
        for (std::size_t s = 0; s < catalogue[g].size(); ++s) {
            const LumoPendingHead& head = catalogue[g][s];
            // Each entry must carry its own position, since the other tests tell from group and
            // shapeIndex which shape was drawn.
            EXPECT_EQ(head.group, static_cast<int>(g));
            EXPECT_EQ(head.shapeIndex, static_cast<int>(s));
            EXPECT_EQ(tileCount(head), tiles[g][s]) << "shape " << g << "," << s;
        }
    }
}

// A seed whose first value gives the largest scale (999 per thousand) and whose second
// value tells the four bands apart (different remainders by 9, 10, 11 and 12).
unsigned seedForLargestScale() {
    // Tries seeds upwards without a limit and returns the first that fits. The generator is left
    // at that seed, so callers replay again before they draw.
    for (unsigned seed = 1;; ++seed) {
        const std::vector<int> v = replay(seed, 2);
        const int g = v[1];
        // A second value of 13 would do: its remainders by 9, 10, 11 and 12 are 4, 3, 2 and 1, so
        // each band expects another group. A value of 5 would give group 5 in all four and hide a
        // wrong band.
        if (v[0] % 1000 == 999 && g % 9 != g % 10 && g % 9 != g % 11 && g % 9 != g % 12 && g % 10 != g % 11 &&
            g % 10 != g % 12 && g % 11 != g % 12) {
            return seed;
        }
    }
}

struct BandCase {
    int score;
    // Groups 0 up to this number, exclusive, can be drawn; the test takes the second value modulo
    // it.
    int allowedGroups;
};

TEST_F(TileManagerTest, TheScoreBandsAtTheLargestScale) {
    // Both sides of each edge, then the extremes. The edges fit a score scaled by 999/1000 and
    // held against 4000, 8000 and 16000: 4004 gives 3999.996 and stays below, 4005 gives 4000.995
    // and passes.
    const BandCase cases[] = {
        {0, 9},       {4004, 9},     {4005, 10},    {8008, 10}, {8009, 11}, {16016, 11},
        {16017, 12},  {INT_MAX, 12}, {-50000, 9},   {INT_MIN, 9},
    };
    const unsigned seed = seedForLargestScale();
    for (const BandCase& c : cases) {
        // A new manager per case starts with an empty history. With a shared one, a group 8 or 11
        // drawn in one case would damp the draws of the next.
        PendingTileManager fresh{GameContext::current().random()};
        fresh.init();
        // Replaying after init() leaves the generator at the seed, so the draw below starts with
        // v[0].
        const std::vector<int> v = replay(seed);
        const LumoPendingHead* shape = fresh.randTiles(c.score);
        ASSERT_NE(shape, nullptr);
        const int group = v[1] % c.allowedGroups;
        EXPECT_EQ(shape->group, group) << "score " << c.score;
        EXPECT_EQ(shape->shapeIndex, v[2] % static_cast<int>(fresh.catalogue()[group].size()));
        EXPECT_EQ(drawsUsed(v), 3) << "scale, group, shape";
        EXPECT_EQ(fresh.history(), std::vector<int>{group});
    }
}

TEST_F(TileManagerTest, AtScoreZeroNoLateShapeAppears) {
    // A fixed seed makes the run repeatable. Score 0 stays 0 at any scale, so the lowest band with
    // groups 0 to 8 applies, and a damped draw stays within 0 to 7.
    GameRandom::seed(7);
    for (int i = 0; i < 2000; ++i) {
        const LumoPendingHead* shape = manager.randTiles(0);
        ASSERT_NE(shape, nullptr);
        ASSERT_LE(shape->group, 8);
    }
}

struct DampingCase {
    int bigGroup;  // put into the history by a lookup
    unsigned seed;
};

// After a 3 by 3 square or a plus the next two draws take one more value (the repeat,
// modulo 8) and so stay in groups 0 to 7; the third follows the score again.
TEST_F(TileManagerTest, BigShapesDampTheNextTwoDraws) {
    const DampingCase cases[] = {{8, 11}, {11, 12}, {8, 2024}, {11, 99}};
    for (const DampingCase& c : cases) {
        PendingTileManager fresh{GameContext::current().random()};
        fresh.init();
        // A lookup enters its group into the history just as a draw does, so no seed has to be
        // found that draws the big shape first.
        ASSERT_NE(fresh.getTiles(c.bigGroup, 0), nullptr);
        for (int draw = 0; draw < 3; ++draw) {
            // Gives each draw its own seed: case seed 11 leads to 341, 342 and 343.
            const unsigned drawSeed = c.seed * 31u + static_cast<unsigned>(draw);
            const std::vector<int> v = replay(drawSeed);
            ASSERT_NE(v[0] % 1000, 0) << "a zero scale would keep even INT_MAX in the lowest band";
            const LumoPendingHead* shape = fresh.randTiles(INT_MAX);
            ASSERT_NE(shape, nullptr);
            // Starting from {8}, the first draw leaves {a, 8} and the second {b, a, 8}. The third
            // first cuts the history to {b, a}, where no big shape is left, because damped draws
            // cannot give 8 or 11.
            const bool damped = draw < 2;
            // A damped draw still uses up v[1] but takes its group from v[2], which moves the
            // shape value on to v[3].
            const int group = damped ? v[2] % 8 : v[1] % 12;
            const int shapeValue = damped ? v[3] : v[2];
            EXPECT_EQ(shape->group, group) << "group " << c.bigGroup << ", draw " << draw;
            EXPECT_EQ(shape->shapeIndex, shapeValue % static_cast<int>(fresh.catalogue()[group].size()));
            EXPECT_EQ(drawsUsed(v), damped ? 4 : 3);
        }
    }
}

struct TrimCase {
    std::vector<int> lookups;        // groups looked up in this order
    std::vector<int> keptAfterDraw;  // history behind the new draw
};

TEST_F(TileManagerTest, ADrawFirstCutsTheHistoryToTheTwoMostRecent) {
    // The history runs from newest to oldest: lookups 1, 2, 3 leave {3, 2, 1}, the draw cuts that
    // to {3, 2} and puts its own group in front.
    const TrimCase cases[] = {
        {{}, {}},
        {{1}, {1}},
        {{1, 2}, {2, 1}},
        {{1, 2, 3}, {3, 2}},
        {{0, 1, 2, 3, 4}, {4, 3}},
    };
    for (const TrimCase& c : cases) {
        PendingTileManager fresh{GameContext::current().random()};
        fresh.init();
        for (int group : c.lookups) ASSERT_NE(fresh.getTiles(group, 0), nullptr);
        ASSERT_EQ(fresh.history().size(), c.lookups.size()) << "lookups are not trimmed";
        GameRandom::seed(5);
        const LumoPendingHead* shape = fresh.randTiles(0);
        ASSERT_NE(shape, nullptr);
        std::vector<int> expected = {shape->group};
        expected.insert(expected.end(), c.keptAfterDraw.begin(), c.keptAfterDraw.end());
        EXPECT_EQ(fresh.history(), expected) << c.lookups.size() << " lookups";
    }
}

TEST_F(TileManagerTest, LookupsThatMissLeaveTheHistoryAlone) {
    // One hit first, so that the misses have a history entry they could disturb.
    ASSERT_NE(manager.getTiles(3, 1), nullptr);
    // One past the last group, one past the last shape of groups 0 and 5, then negative and
    // extreme values.
    const struct {
        int group, shapeIndex;
    } misses[] = {{12, 0}, {0, 1}, {-1, 0}, {5, 4}, {0, -1}, {INT_MIN, 0}, {0, INT_MAX}};
    for (const auto& miss : misses) {
        EXPECT_EQ(manager.getTiles(miss.group, miss.shapeIndex), nullptr) << miss.group << "," << miss.shapeIndex;
    }
    EXPECT_EQ(manager.history(), std::vector<int>{3});

    const LumoPendingHead* corner = manager.getTiles(7, 3);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner, &manager.catalogue()[7][3]) << "lookups hand out the catalogue's own entries";
    EXPECT_EQ(corner->cells[0][1] + corner->cells[0][2] + corner->cells[0][3], 3);
    EXPECT_EQ(manager.history(), (std::vector<int>{7, 3}));
}

TEST_F(TileManagerTest, BothModesDrawAlike) {
    PendingTileManager classic{GameContext::current().random()};
    PendingTileManager bomb{GameContext::current().random()};
    classic.init();
    bomb.init();
    // The scores run from 0 to 24500 and so through all the bands. The histories build up side by
    // side, so damping has to set in at the same draws too.
    for (int i = 0; i < 50; ++i) {
        const unsigned seed = 100u + static_cast<unsigned>(i);
        GameRandom::seed(seed);
        const LumoPendingHead* a = classic.randTiles(i * 500);
        // Both managers draw from the same generator, so it is set back before the second one
        // draws.
        GameRandom::seed(seed);
        const LumoPendingHead* b = bomb.randBombTiles(i * 500);
        ASSERT_TRUE(a != nullptr && b != nullptr);
        EXPECT_TRUE(a->group == b->group && a->shapeIndex == b->shapeIndex) << "draw " << i;
    }
    EXPECT_EQ(classic.history(), bomb.history());
}

// Leaves out init() on purpose: a draw and a lookup both give null and neither enters a group into
// the history.
TEST(TileManagerWithoutCatalogue, DrawsNothing) {
    PendingTileManager empty{GameContext::current().random()};
    EXPECT_EQ(empty.randTiles(100), nullptr);
    EXPECT_EQ(empty.getTiles(0, 0), nullptr);
    EXPECT_TRUE(empty.history().empty());
}

}  // namespace
