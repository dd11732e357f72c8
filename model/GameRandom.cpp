#include "model/GameRandom.h"

namespace GameRandom {

Generator::Generator(unsigned seed) : seed_(seed) {
    if (seed == 0) seed = 1;
    // The seed as a signed 32-bit word, then 16807 * word mod (2^31 - 1) without overflow.
    auto word = static_cast<std::int32_t>(seed);
    words_[0] = static_cast<std::uint32_t>(word);
    for (int i = 1; i < kDegree; ++i) {
        const std::int64_t hi = word / 127773;
        const std::int64_t lo = word % 127773;
        word = static_cast<std::int32_t>(16807 * lo - 2836 * hi);
        if (word < 0) word += 2147483647;
        words_[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(word);
    }
    // The first 310 values are thrown away: they still show the seed's linear pattern.
    for (int i = 0; i < kDegree * 10; ++i) next();
    draws_ = 0;
}

int Generator::next() {
    words_[static_cast<std::size_t>(front_)] += words_[static_cast<std::size_t>(rear_)];
    // The lowest bit is the least random.
    const std::uint32_t value = words_[static_cast<std::size_t>(front_)] >> 1;
    front_ = (front_ + 1) % kDegree;
    rear_ = (rear_ + 1) % kDegree;
    ++draws_;
    return static_cast<int>(value);
}

void Generator::skip(std::uint64_t count) {
    for (std::uint64_t i = 0; i < count; ++i) next();
}

}  // namespace GameRandom
