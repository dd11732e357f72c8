// The game-journal reader and the replay on any bytes. Beyond not crashing: a journal it
// accepts is written back as the same text (one spelling per journal), and its replay is
// the same when run twice (no state outlives a replay).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "model/GameJournal.h"
#include "model/GameReplay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const GameJournal::Parsed parsed = GameJournal::parse(text);
    if (!parsed.journal) {
        if (parsed.error.empty()) std::abort();
        return 0;
    }
    if (GameJournal::format(*parsed.journal) != text) std::abort();
    const GameReplay::Outcome first = GameReplay::replay(*parsed.journal, {std::chrono::seconds(5)});
    const GameReplay::Outcome second = GameReplay::replay(*parsed.journal, {std::chrono::seconds(5)});
    if (first.valid != second.valid || first.score != second.score || first.error != second.error) std::abort();
    return 0;
}
