#include "core/GameRandom.h"

#include <array>

namespace GameRandom {
namespace {

// The trinomial x^31 + x^3 + 1: 31 words of state, the front pointer 3 words ahead.
constexpr int kDegree = 31;
constexpr int kSeparation = 3;

struct State {
    std::array<std::uint32_t, kDegree> words{};
    int front = kSeparation;
    int rear = 0;
};

std::uint32_t step(State& s) {
    s.words[s.front] += s.words[s.rear];
    const std::uint32_t value = s.words[s.front] >> 1;  // the lowest bit is the least random
    s.front = (s.front + 1) % kDegree;
    s.rear = (s.rear + 1) % kDegree;
    return value;
}

State seeded(unsigned seed) {
    State s;
    if (seed == 0) seed = 1;
    // The seed as a signed 32-bit word, then 16807 * word mod (2^31 - 1) without overflow.
    auto word = static_cast<std::int32_t>(seed);
    s.words[0] = static_cast<std::uint32_t>(word);
    for (int i = 1; i < kDegree; ++i) {
        const std::int64_t hi = word / 127773;
        const std::int64_t lo = word % 127773;
        word = static_cast<std::int32_t>(16807 * lo - 2836 * hi);
        if (word < 0) word += 2147483647;
        s.words[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(word);
    }
    // The first 310 values are thrown away: they still show the seed's linear pattern.
    for (int i = 0; i < kDegree * 10; ++i) step(s);
    return s;
}

State& current() {
    static State state = seeded(1);
    return state;
}

}  // namespace

void seed(unsigned seed) {
    current() = seeded(seed);
}

int next() {
    return static_cast<int>(step(current()));
}

}  // namespace GameRandom
