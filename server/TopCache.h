#pragma once
// A short-lived copy of each mode's top in front of a store: the top is the same answer for
// every reader, and reading it again for each is most of a read's cost. This process's own
// submissions drop a copy they could change at once; another process's reach it when the
// copy ages out (docs/scale.md says why that is fine for a leaderboard).
#include <array>
#include <chrono>
#include <mutex>

#include "ScoreStore.h"

namespace lumo::server {

class TopCache final : public ScoreStore {
public:
    /// Keeps the best `rows` of each mode for `fresh` (zero: keeps nothing).
    TopCache(ScoreStore& store, int rows, std::chrono::milliseconds fresh) : store_(store), rows_(rows), fresh_(fresh) {}

    Recorded record(const Submission& s) override;
    Board board(GameJournal::Mode mode, int limit, const std::string& player, int around) override;
    int schemaVersion() override { return store_.schemaVersion(); }

private:
    using Clock = std::chrono::steady_clock;
    struct Copy {
        std::vector<Standing> top;
        Clock::time_point read;
        bool valid = false;
        unsigned long generation = 0;  ///< counts the drops, so a read that began before one is not kept
    };
    Copy& copyOf(GameJournal::Mode mode) { return copies_[mode == GameJournal::Mode::Bomb ? 1 : 0]; }

    ScoreStore& store_;
    const int rows_;
    const std::chrono::milliseconds fresh_;
    std::mutex mutex_;
    std::array<Copy, 2> copies_;
};

}  // namespace lumo::server
