// `dump`, `expect` and `expect-contains`.

#include "DumpFormat.h"
#include "JsonPointer.h"
#include "RunnerState.h"
#include "engine/audio.h"
#include "engine/settings.h"
#include "engine/stage.h"

namespace lumo::script {
namespace {

// The keys are fixed, so a record absent from the store appears as null instead of dropping out of
// the dump, and `expect` can check that it was not stored.
nlohmann::json storedRecords() {
    const engine::SettingsStore& store = engine::SettingsStore::shared();
    nlohmann::json records = nlohmann::json::object();
    for (const char* key : {"data", "matrixdata", "bombmatrixdata"}) {
        const auto found = store.blobs().find(key);
        records[key] =
            found == store.blobs().end() ? nlohmann::json(nullptr) : nlohmann::json(toHex(found->second));
    }
    return records;
}

nlohmann::json music() {
    const engine::MusicState& m = engine::Audio::shared().music();
    return {{"file", m.file},
            {"loop", m.loop},
            {"playing", m.playing},
            {"paused", m.paused},
            {"volume", rounded(m.volume)}};
}

/// The current dump. The "since the last dump" lists are included but not cleared.
nlohmann::json currentDump(RunnerState& s) {
    s.collectOutput();
    nlohmann::json dump = nlohmann::json::object();
    describeGame(dump);
    dump["ended"] = engine::Stage::shared().mainLoopEnded();
    dump["records"] = storedRecords();
    dump["settings"] = engine::SettingsStore::shared().ints();
    dump["failedSaves"] = engine::SettingsStore::shared().failedFlushes();
    dump["sounds"] = s.sounds;
    dump["music"] = music();
    dump["effectsVolume"] = rounded(engine::Audio::shared().effectsVolume());
    // Null says that Java calls are not being recorded; an empty list says that they are, but none
    // came since the last dump.
    dump["java"] =
        s.launched && s.recordsJava() ? nlohmann::json(s.javaCalls) : nlohmann::json(nullptr);
    dump["urls"] = s.urls;
    return dump;
}

}  // namespace

// Clears the lists only after printing them, so each `dump` starts a new span for them. `expect`
// leaves them alone, so several checks in a row can look at the same span.
CommandError execute(RunnerState& s, const Dump&) {
    s.out(oneLine(currentDump(s)) + '\n');
    s.sounds.clear();
    s.javaCalls.clear();
    s.urls.clear();
    return std::nullopt;
}

CommandError execute(RunnerState& s, const Expect& c) {
    // Must stay alive to the end of the function, since `actual` points into it.
    const nlohmann::json dump = currentDump(s);
    const std::string what =
        std::string(c.contains ? "expect-contains " : "expect ") + (c.pointer.empty() ? "\"\"" : c.pointer);
    const nlohmann::json* actual = resolvePointer(dump, c.pointer);
    // A field that holds null still resolves and goes on to the comparison.
    if (actual == nullptr) return what + ": the dump has no such field";
    if (c.contains) {
        if (!actual->is_array()) return what + ": not an array: " + oneLine(*actual);
        // An element has to equal the whole value: ["ab", "c"] contains "c" but not "a". An empty
        // array fails.
        for (const nlohmann::json& element : *actual) {
            if (element == c.value) return std::nullopt;
        }
        return what + ": " + oneLine(*actual) + " does not contain " + oneLine(c.value);
    }
    // JSON equality compares numbers by value, so 1 matches 1.0, but allows no tolerance.
    if (*actual != c.value) return what + ": got " + oneLine(*actual) + ", expected " + oneLine(c.value);
    return std::nullopt;
}

}  // namespace lumo::script
