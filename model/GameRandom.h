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

/// One sequence, a plain value. The game draws from its context's (core/GameContext.h:
/// `GameRandom::shared`); a replay keeps its own, so replays on several threads never meet.
/// The seed and the count of draws since name the state.
class Generator {
public:
    /// The sequence of `seed`, as after `srand(seed)`; seed 1 is the one before any `srand`.
    explicit Generator(unsigned seed = 1);
    /// The next value in [0, kMax], as `rand()`.
    int next();
    /// Draws `count` values and drops them.
    void skip(std::uint64_t count);
    [[nodiscard]] unsigned seedValue() const { return seed_; }
    [[nodiscard]] std::uint64_t draws() const { return draws_; }

private:
    // The trinomial x^31 + x^3 + 1: 31 words of state, the front pointer 3 words ahead.
    static constexpr int kDegree = 31;
    static constexpr int kSeparation = 3;
    std::array<std::uint32_t, kDegree> words_{};
    int front_ = kSeparation;
    int rear_ = 0;
    unsigned seed_ = 1;
    std::uint64_t draws_ = 0;
};

}  // namespace GameRandom
