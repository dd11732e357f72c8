// A self-play soak per mode through the scenario runner's `autoplay`, which checks the
// game's invariants after every move and the score label on every frame; on top, the heap
// must stay flat between the first and the last thousand moves.
//
// 2,000 moves per mode by default; LUMO_SOAK_MOVES=100000 runs the long soak by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "HeapWatch.h"
#include "ScriptRunner.h"

namespace {

constexpr long kStretch = 1000;
constexpr long kChunk = 100;
// Far below what a leak of a single node per move would add over a long soak; the heap of
// a game in progress varies by a few kilobytes with what is on the board.
constexpr std::size_t kAllowedGrowthBytes = 64 * 1024;

long soakMoves() {
    const char* text = std::getenv("LUMO_SOAK_MOVES");
    const long moves = text != nullptr ? std::atol(text) : 0;
    return moves >= 2 * kStretch ? moves : 2 * kStretch;
}

class SoakTest : public ::testing::TestWithParam<const char*> {
protected:
    void run(const std::string& line) {
        ASSERT_TRUE(runner.runLine(line, ++lineNumber)) << line << ": " << err.str();
    }
    /// Plays `moves` in chunks; each chunk's sounds and Java calls are taken by a dump, so
    /// that only the game's own memory is left to grow.
    void play(long moves, void (lumo::script::HeapWatch::*sample)() = nullptr) {
        for (long done = 0; done < moves; done += kChunk) {
            run("autoplay " + std::to_string(std::min(kChunk, moves - done)) + " " + GetParam());
            run("dump");
            out.str("");
            if (sample != nullptr) (watch.*sample)();
        }
    }

    std::ostringstream out;
    std::ostringstream err;
    lumo::script::ScriptRunner runner{lumo::script::RunnerOptions{}, out, err};
    lumo::script::HeapWatch watch{kAllowedGrowthBytes};
    int lineNumber = 0;
};

TEST_P(SoakTest, InvariantsHoldAndTheHeapStaysFlat) {
    const long moves = soakMoves();
    run("seed 1");
    run("launch");
    play(kStretch, &lumo::script::HeapWatch::sampleEarly);
    play(moves - 2 * kStretch);
    play(kStretch, &lumo::script::HeapWatch::sampleLate);
    const auto broken = watch.broken();
    EXPECT_FALSE(broken.has_value()) << *broken;
    RecordProperty("heapGrowthBytes", std::to_string(static_cast<long long>(watch.growthBytes())));
}

INSTANTIATE_TEST_SUITE_P(Modes, SoakTest, ::testing::Values("classic", "bomb"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
