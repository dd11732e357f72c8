// What the score server spends on one submission before the database: reading the journal
// and replaying it. Games from the careful player of the server's tests, Classic and Bomb,
// with their continue; the counters give placements per second, so a 300-move game takes
// 300 / that.
#include <benchmark/benchmark.h>

#include "PlayedGames.h"
#include "model/GameJournal.h"
#include "model/GameReplay.h"

namespace {

const played::Game& gameOf(GameJournal::Mode mode) {
    static const played::Game classic = played::play(GameJournal::Mode::Classic, 17, 300);
    static const played::Game bomb = played::play(GameJournal::Mode::Bomb, 17, 300);
    return mode == GameJournal::Mode::Bomb ? bomb : classic;
}

void BM_ParseAndReplay(benchmark::State& state) {
    const auto mode = static_cast<GameJournal::Mode>(state.range(0));
    const played::Game& game = gameOf(mode);
    const std::string text = game.text();
    for (auto _ : state) {
        const GameJournal::Parsed parsed = GameJournal::parse(text);
        const GameReplay::Outcome outcome = GameReplay::replay(*parsed.journal, {std::chrono::seconds(10)});
        if (!outcome.valid || outcome.score != game.score) state.SkipWithError("the replay differs");
        benchmark::DoNotOptimize(outcome.score);
    }
    state.counters["placements"] = game.placements;
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["placements/s"] =
        benchmark::Counter(static_cast<double>(game.placements), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ParseAndReplay)->Arg(0)->Arg(1)->ArgName("bomb")->Unit(benchmark::kMicrosecond);

}  // namespace
