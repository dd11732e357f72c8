// The cost of saving the game: every move rewrites the whole settings file durably (and
// keeps the file it replaces as the backup).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/settings.h"

namespace {

void BM_SettingsFlush2KB(benchmark::State& state) {
    char pattern[] = "/tmp/lumo-bench-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    if (dir == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::string path = std::string(dir) + "/settings.txt";

    engine::SettingsStore store;
    store.open(path);
    // The game's three records and its integer settings.
    store.setBytes("data", std::vector<unsigned char>(16, 0x01));
    store.setBytes("matrixdata", std::vector<unsigned char>(428, 0xFF));
    store.setBytes("bombmatrixdata", std::vector<unsigned char>(1232, 0xFF));
    for (const char* key : {"soundeffect", "soundmusic", "playTimes", "clickAdsNum", "rate", "cancelRate"}) {
        store.setInt(key, 1);
    }

    int move = 0;
    for (auto _ : state) {
        store.setInt("playTimes", ++move);
        if (!store.flush()) {
            state.SkipWithError("flush failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(store.serialise().size()));

    store.reset();
    for (const char* beside : {"", ".bak", ".lock"}) ::unlink((path + beside).c_str());
    ::rmdir(dir);
}
BENCHMARK(BM_SettingsFlush2KB)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
