/*
 * Writes a game down as journal text in the settings store, event by event, so that it can be
 * replayed. begin starts a new journal, resume goes on with the stored one if it fits the saved
 * game, and placed, continued and ended pass their events to add. The journal in memory, its byte
 * count and the stored text grow together there; drop empties all three and stops recording, after
 * which events are ignored.
 */
#include "core/JournalRecorder.h"

#include <algorithm>
#include <vector>

#include "core/GameContext.h"
#include "core/GameEnv.h"
#include "engine/settings.h"
#include "model/GameRandom.h"
#include "model/GameReplay.h"
#include "model/PendingTileManager.h"

namespace {
std::vector<unsigned char> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }
}  // namespace

GameJournal::Generator JournalRecorder::currentGenerator() {
    const GameRandom::Generator& random = GameRandom::shared();
    GameJournal::Generator g{random.seedValue(), random.draws(), {}};
    if (gEnvObj().tileManager != nullptr) {
        const std::vector<int>& history = gEnvObj().tileManager->history();
        // A draw sees no more than the latest three groups.
        g.history.assign(history.begin(),
                         history.begin() + static_cast<std::ptrdiff_t>(std::min(history.size(), GameJournal::kMaxHistory)));
    }
    return g;
}

void JournalRecorder::begin() {
    journal_ = {mode_, {}};
    recording_ = true;
    const std::string header = GameJournal::header(mode_);
    // Replaces what an earlier game left under the key; add then appends its lines after this
    // header.
    engine::SettingsStore::shared().setBytes(key_, bytesOf(header));
    storedBytes_ = header.size();
    add(GameJournal::Start{currentGenerator()});
}

void JournalRecorder::resume(int savedScore) {
    journal_ = {mode_, {}};
    recording_ = false;
    const std::vector<unsigned char> bytes = engine::SettingsStore::shared().getBytes(key_);
    const std::string text(bytes.begin(), bytes.end());
    GameJournal::Parsed parsed = GameJournal::parse(text);
    if (parsed.journal && parsed.journal->mode == mode_ && !parsed.journal->ended()) {
        const GameReplay::Outcome outcome = GameReplay::replay(*parsed.journal);
        // Ties the journal to the saved game: a replay that reaches 120 is refused when 150 was
        // saved. A negative saved score counts as 0.
        if (outcome.valid && outcome.score == std::max(savedScore, 0)) {
            // A journal has one spelling, so the stored text is already what this one formats to.
            journal_ = std::move(*parsed.journal);
            recording_ = true;
            storedBytes_ = text.size();
            add(GameJournal::Resume{currentGenerator()});
            return;
        }
    }
    drop();  // a stale journal must not be taken for this game's
}

void JournalRecorder::placed(int slot, int row, int col) { add(GameJournal::Place{slot, row, col}); }

void JournalRecorder::continued() { add(GameJournal::Continue{}); }

void JournalRecorder::ended(int score, bool best) {
    add(GameJournal::End{score});
    // Tested after add, which may itself have dropped the journal; the best one kept so far is
    // then not overwritten with an empty value.
    if (best && recording_) {
        engine::SettingsStore& store = engine::SettingsStore::shared();
        store.setBytes(bestKey_, store.getBytes(key_));
    }
}

void JournalRecorder::add(GameJournal::Event event) {
    if (!recording_) return;
    line_.clear();
    GameJournal::appendLine(line_, event);
    // Checked before anything is stored, so neither limit is passed; a text of exactly kMaxBytes
    // still fits.
    if (journal_.events.size() == GameJournal::kMaxEvents || storedBytes_ + line_.size() > GameJournal::kMaxBytes) {
        drop();  // too long for any server to take: the game plays on without one
        return;
    }
    journal_.events.push_back(std::move(event));
    storedBytes_ += line_.size();
    engine::SettingsStore::shared().appendBytes(key_, line_);
}

void JournalRecorder::drop() {
    recording_ = false;
    journal_ = {mode_, {}};
    storedBytes_ = 0;
    engine::SettingsStore::shared().setBytes(key_, {});
}
