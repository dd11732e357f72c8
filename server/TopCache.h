#pragma once
// A short-lived copy of each mode's top and of its counts per score in front of a store: the
// top is the same answer for every reader, and reading it again for each is most of a read's
// cost; with the counts a rank is a sum taken here, so a read of the player's row and
// neighbours counts nothing in the database (neither the scores above nor the ties ahead). This process's own submissions drop a copy they
// could change at once; another process's reach it when the copy ages out (docs/scale.md
// says why that is fine for a leaderboard).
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
    Board boardUnranked(GameJournal::Mode mode, int limit, const std::string& player, int around) override {
        return store_.boardUnranked(mode, limit, player, around);
    }
    std::vector<ScoreCount> scoreCounts(GameJournal::Mode mode) override { return store_.scoreCounts(mode); }
    int schemaVersion() override { return store_.schemaVersion(); }

private:
    using Clock = std::chrono::steady_clock;
    struct Copy {
        std::vector<Standing> top;
        Clock::time_point read;
        bool valid = false;
        unsigned long generation = 0;  ///< counts the drops, so a read that began before one is not kept
    };
    /// Each score held, the highest first, with the players strictly above it.
    struct Counts {
        struct Step {
            int score;
            long above;
        };
        std::vector<Step> steps;
        long players = 0;
        Clock::time_point read;
        Clock::time_point tried;  ///< the last refresh began: at most one a `fresh_`, however often a drop comes
        bool valid = false;
        bool refreshing = false;
        unsigned long generation = 0;
        /// The players with a score above `score`.
        [[nodiscard]] long above(int score) const;
    };
    Copy& copyOf(GameJournal::Mode mode) { return copies_[index(mode)]; }
    Counts& countsOf(GameJournal::Mode mode) { return counts_[index(mode)]; }
    static std::size_t index(GameJournal::Mode mode) { return mode == GameJournal::Mode::Bomb ? 1 : 0; }
    /// The player's rows with `limit` of the top, ranked from the counts when they are fresh.
    Board near(GameJournal::Mode mode, int limit, const std::string& player, int around, Clock::time_point now);

    ScoreStore& store_;
    const int rows_;
    const std::chrono::milliseconds fresh_;
    std::mutex mutex_;
    std::array<Copy, 2> copies_;
    std::array<Counts, 2> counts_;
};

}  // namespace lumo::server
