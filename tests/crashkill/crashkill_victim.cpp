// crashkill_victim SETTINGS JOURNAL SEED: plays Classic moves for ever, as fast as the game
// takes them, until it is killed. It continues the game the store holds (the scene resumes
// a valid saved record by itself), and begins a new game after each game over.
//
// Every move goes through the game's own save: the drop calls saveMatrixData, which calls
// GameManage::saveData and flushes the store. The victim is linked with
// -Wl,--wrap=rename, so the store's final rename passes through here and is journalled
// before and after (see crash_log.h).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../fuzz/fuzz_support.h"
#include "../fuzz/headless_game.h"
#include "core/GameContext.h"
#include "crash_log.h"
#include "engine/settings.h"
#include "model/GameRandom.h"

extern "C" int __real_rename(const char* from, const char* to);  // NOLINT(bugprone-reserved-identifier)

namespace {

std::string settingsPath;
int journal = -1;

void writeLine(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(journal, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::abort();
}

/// False when the file cannot be opened.
bool readFile(const char* path, std::string& text) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buffer[8192];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return true;
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "crashkill_victim: %s\n", why.c_str());
    std::exit(3);
}

}  // namespace

extern "C" int __wrap_rename(const char* from, const char* to) {  // NOLINT(bugprone-reserved-identifier)
    // A temporary file that is not there (another writer took it) is no replacement: the
    // rename fails and the save with it.
    std::string text;
    const bool isStore = to == settingsPath && readFile(from, text);
    const std::string hash = isStore ? crashkill::hex(crashkill::fnv1a(text)) : "";
    if (isStore) writeLine("intent " + hash);
    const int result = __real_rename(from, to);
    if (isStore && result == 0) writeLine("commit " + hash);
    return result;
}

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: crashkill_victim SETTINGS JOURNAL SEED\n");
        return 2;
    }
    settingsPath = argv[1];
    journal = ::open(argv[2], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (journal < 0) fail(std::string("cannot open the journal: ") + std::strerror(errno));

    const GameContext game;  // gone after the engine, whose nodes point into it
    const engine::EngineContext engine;
    fuzz::discardEngineLog();
    fuzz::useSourceAssets();
    engine::SettingsStore& store = engine::SettingsStore::shared();
    store.open(settingsPath);
    long move = store.getInt(crashkill::kMoveKey, 0);
    writeLine("resume " + std::to_string(move));
    headless::launchGame(static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)));

    for (;;) {
        LumoClassicSence* scene = headless::openClassic();
        if (scene == nullptr) fail("the Classic scene did not build");
        const engine::Retained<LumoClassicSence> keep(scene);
        // One game: moves until none is left (then the game-over sequence keeps input locked).
        while (headless::settle(*scene)) {
            const std::vector<headless::Placement> placements = headless::placements(*scene);
            if (placements.empty()) fail("input is open but no piece fits");
            const auto choice = static_cast<std::size_t>(GameRandom::next()) % placements.size();
            // Saved by the move's own flush, together with the record it describes.
            store.setInt(crashkill::kMoveKey, static_cast<int>(move + 1));
            if (!headless::dragOnto(*scene, placements[choice]))
                fail("the scene refused a placement it accepts");
            ++move;
            writeLine("move " + std::to_string(move));
        }
    }
}
