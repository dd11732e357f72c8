// The game's generator against the C library's `rand` of this machine: on glibc both must
// give the same values for the same seed, which keeps every recorded game dealing alike.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "core/GameContext.h"
#include "model/GameRandom.h"

namespace {

#ifdef __GLIBC__
TEST(GameRandom, GivesGlibcRandSequenceForEachSeed) {
    // 0 seeds as 1; seeds past INT_MAX are negative words inside the seeding.
    const unsigned seeds[] = {0u,     1u,          2u,          5u,          7u,      42u,
                              12345u, 0x7fffffffu, 0x80000000u, 0xdeadbeefu, UINT_MAX};
    for (unsigned seed : seeds) {
        std::srand(seed);
        GameRandom::seed(seed);
        for (int i = 0; i < 2000; ++i) {
            const int expected = std::rand();
            ASSERT_EQ(GameRandom::next(), expected) << "seed " << seed << ", value " << i;
        }
    }
}
#endif

TEST(GameRandom, StaysInRangeAndRestartsOnReseed) {
    GameRandom::seed(99);
    int first[16];
    for (int& v : first) {
        v = GameRandom::next();
        EXPECT_GE(v, 0);
        EXPECT_LE(v, GameRandom::kMax);
    }
    GameRandom::seed(99);
    for (int v : first) EXPECT_EQ(GameRandom::next(), v);
}

TEST(GameRandom, SeedZeroIsSeedOne) {
    GameRandom::seed(1);
    const int fromOne = GameRandom::next();
    GameRandom::seed(0);
    EXPECT_EQ(GameRandom::next(), fromOne);
}

}  // namespace
