// Self-play speed: moves per second of the scenario runner's `autoplay`, headless (nothing
// is drawn), every frame stepped at 1/60 s, each move made as soon as the game takes input
// again, the invariants checked after every move. Every move also flushes the settings
// store durably, so the figure is given twice: with the store on the temporary directory's
// disk, and on a memory file system (/dev/shm), where it is the game's own cost.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "ScriptRunner.h"
#include "core/GameContext.h"
#include "engine/context.h"

namespace {

constexpr long kMovesPerIteration = 200;

void BM_Autoplay(benchmark::State& state, const std::string& mode, bool storeInMemory) {
    std::ostringstream out;
    std::ostringstream err;
    const GameContext game;
    const engine::EngineContext engine;
    lumo::script::ScriptRunner runner(lumo::script::RunnerOptions{}, out, err);
    int line = 0;
    const auto run = [&](const std::string& command) { return runner.runLine(command, ++line); };
    std::string settings;
    if (storeInMemory) {
        if (!std::filesystem::is_directory("/dev/shm")) {
            state.SkipWithError("no /dev/shm");
            return;
        }
        settings = "/dev/shm/lumo-soak-bench-" + std::to_string(::getpid()) + ".settings";
        run("settings " + settings);
    }
    if (!run("seed 1") || !run("launch")) {
        state.SkipWithError(err.str().c_str());
        return;
    }
    long moves = 0;
    for (auto _ : state) {
        if (!run("autoplay " + std::to_string(kMovesPerIteration) + " " + mode)) {
            state.SkipWithError(err.str().c_str());
            break;
        }
        moves += kMovesPerIteration;
        state.PauseTiming();
        run("dump");  // takes the sounds and Java calls the runner keeps for its dumps
        out.str("");
        state.ResumeTiming();
    }
    state.counters["moves_per_second"] =
        benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
    if (!settings.empty()) {
        std::error_code ignored;
        std::filesystem::remove(settings, ignored);
        std::filesystem::remove(settings + ".tmp", ignored);
    }
}

BENCHMARK_CAPTURE(BM_Autoplay, classic_store_on_disk, std::string("classic"), false)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Autoplay, classic_store_in_memory, std::string("classic"), true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Autoplay, bomb_store_on_disk, std::string("bomb"), false)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Autoplay, bomb_store_in_memory, std::string("bomb"), true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
