#pragma once
// The game's random numbers. Every build draws the same sequence for a seed, so a scenario
// or a replay deals the same pieces on the desktop, in the runner and in a browser. The
// sequence is the one glibc's `rand` gives (its additive feedback generator, seeded as
// `srand` seeds it), so games recorded with the C library's `rand` replay unchanged.
#include <cstdint>

namespace GameRandom {

/// The largest value `next` returns, as glibc's RAND_MAX.
inline constexpr int kMax = 2147483647;

/// Restarts the sequence, as `srand(seed)`. Before any call the sequence is that of seed 1.
void seed(unsigned seed);
/// The next value in [0, kMax], as `rand()`.
int next();

}  // namespace GameRandom
