// The cost of saving the game: every move rewrites the whole settings file durably (and
// keeps the file it replaces as the backup).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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

// The floor beside it, run in the same process: the same durable replace written plainly (a
// new file written and synced, the old one linked as the backup, the rename, the folder
// synced), so the flush's figure reads as a ratio to what the disk allows at that moment.
void BM_PlainDurableReplace2KB(benchmark::State& state) {
    char pattern[] = "/tmp/lumo-bench-XXXXXX";
    const char* dir = ::mkdtemp(pattern);
    if (dir == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::string path = std::string(dir) + "/file";
    const std::string temp = path + ".new";
    const std::string backup = path + ".bak";
    const std::string bytes(2048, 'x');
    const int folder = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool ok = fd >= 0 &&
                        ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                        ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
        ::unlink(backup.c_str());
        const bool linked = ::link(path.c_str(), backup.c_str()) == 0 || errno == ENOENT;  // the first time
        if (!ok || !linked || ::rename(temp.c_str(), path.c_str()) != 0 || folder < 0 ||
            ::fsync(folder) != 0) {
            state.SkipWithError("write failed");
            break;
        }
    }
    if (folder >= 0) ::close(folder);
    for (const std::string& f : {path, temp, backup}) ::unlink(f.c_str());
    ::rmdir(dir);
}
BENCHMARK(BM_PlainDurableReplace2KB)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
