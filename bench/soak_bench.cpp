// Self-play speed: moves per second of the scenario runner's `autoplay`, headless (nothing
// is drawn), every frame stepped at 1/60 s, each move made as soon as the game takes input
// again, the invariants checked after every move. Every move also flushes the settings
// store durably, so the figure is given twice: with the store on the temporary directory's
// disk, and on a memory file system (/dev/shm), where it is the game's own cost. Each run
// keeps its settings in a directory of its own, removed afterwards with the lock and the
// backup, so no repetition resumes another's game.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "ScriptRunner.h"
#include "core/GameContext.h"
#include "engine/context.h"

namespace {

constexpr long kMovesPerIteration = 200;

/// A new directory under `parent`, removed with all it holds when this goes.
class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::filesystem::path& parent) {
        std::string pattern = (parent / "lumo-soak-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void autoplay(benchmark::State& state, const std::string& mode, const std::string& settings) {
    std::ostringstream out;
    std::ostringstream err;
    const GameContext game;
    const engine::EngineContext engine;
    lumo::script::ScriptRunner runner(lumo::script::RunnerOptions{}, out, err);
    int line = 0;
    const auto run = [&](const std::string& command) { return runner.runLine(command, ++line); };
    if (!run("settings " + settings) || !run("seed 1") || !run("launch")) {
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
}

void BM_Autoplay(benchmark::State& state, const std::string& mode, bool storeInMemory) {
    if (storeInMemory && !std::filesystem::is_directory("/dev/shm")) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    // Gone after the runner, which holds the lock on the file while it runs.
    const ScratchDirectory scratch(storeInMemory ? std::filesystem::path("/dev/shm")
                                                 : std::filesystem::temp_directory_path());
    if (scratch.path().empty()) {
        state.SkipWithError("cannot make a directory for the settings");
        return;
    }
    autoplay(state, mode, (scratch.path() / "settings.lumo").string());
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
