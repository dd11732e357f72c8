#pragma once
// The game's random numbers. Every build draws the same sequence for a seed, so a scenario
// or a replay deals the same pieces on the desktop, in the runner and in a browser. The
// sequence is the one glibc's `rand` gives (its additive feedback generator, seeded as
// `srand` seeds it), so games recorded with the C library's `rand` replay unchanged.
#include <array>
#include <cstdint>

namespace GameRandom {

/// The largest value `next` returns, as glibc's RAND_MAX.
inline constexpr int kMax = 2147483647;

/// One sequence: a plain value, so a program without an engine can deal a game's pieces.
class Sequence {
public:
    /// The sequence of seed 1, as before any `srand`.
    Sequence();
    /// Restarts the sequence, as `srand(seed)`.
    void seed(unsigned seed);
    /// The next value in [0, kMax], as `rand()`.
    int next();

private:
    // The trinomial x^31 + x^3 + 1: 31 words of state, the front pointer 3 words ahead.
    static constexpr int kDegree = 31;
    static constexpr int kSeparation = 3;
    std::uint32_t step();
    std::array<std::uint32_t, kDegree> words_{};
    int front_ = kSeparation;
    int rear_ = 0;
};

}  // namespace GameRandom
