#pragma once
// Keeps the journal of the game in progress for one mode, beside its saved record in the
// settings store, so a game played over several launches is one journal. The scenes call
// it at the moments a replay needs; the store's next flush (the save after each
// placement) persists it with the record it belongs to. Each event appends its own line
// to the stored text, so a move late in a long game costs what the first one did. A
// finished game that beats the mode's best score also keeps its journal under the mode's
// best-journal key, for a host to send to a score server.
#include <string>

#include "model/GameJournal.h"

class JournalRecorder {
public:
    JournalRecorder(GameJournal::Mode mode, const char* key, const char* bestKey)
        : mode_(mode), key_(key), bestKey_(bestKey) {}

    /// A new game, before its first deal.
    void begin();
    /// A resumed game, after its tray has been dealt from the record: the stored journal
    /// goes on from here when it replays to `savedScore`; otherwise this game has none.
    void resume(int savedScore);
    void placed(int slot, int row, int col);
    void continued();
    /// The game is over at `score`; `best` when it beats the mode's best score.
    void ended(int score, bool best);

    [[nodiscard]] const GameJournal::Journal& journal() const { return journal_; }
    /// False for a game resumed from a record that had no journal to go on with.
    [[nodiscard]] bool recording() const { return recording_; }

    /// The random sequence and piece history as they stand now.
    [[nodiscard]] static GameJournal::Generator currentGenerator();

private:
    void add(GameJournal::Event event);
    /// Stops recording this game and empties its stored journal.
    void drop();

    GameJournal::Mode mode_;
    const char* key_;
    const char* bestKey_;
    GameJournal::Journal journal_;
    std::size_t storedBytes_ = 0;  ///< the length of the stored text
    std::string line_;             ///< the latest event's line, kept so a move allocates nothing
    bool recording_ = false;
};
