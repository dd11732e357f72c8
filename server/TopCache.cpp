/*
 * Serves the top of a leaderboard from a short-lived copy and ranks a player's rows from cached
 * counts, falling back to the store's full read when either cannot be used. board answers the top
 * and leaves the player's rows to near; record writes to the store, then drops what the new score
 * could change. One mutex guards the copies and counts but is released around store reads, so a
 * read notes the generation first and is kept only if no drop came meanwhile.
 */
#include "TopCache.h"

#include <algorithm>

namespace lumo::server {

// Steps run from the highest score down, so the search stops at the first one not above the asked
// score; past the last step, all players are above it.
long TopCache::Counts::above(int score) const {
    const auto at = std::partition_point(steps.begin(), steps.end(), [&](const Step& s) { return s.score > score; });
    return at == steps.end() ? players : at->above;
}

Recorded TopCache::record(const Submission& s) {
    // Written before the drop below: a read that missed this row is then either dropped or fails
    // its generation check.
    const Recorded recorded = store_.record(s);
    if (recorded != Recorded::New) return recorded;
    const std::lock_guard lock(mutex_);
    Copy& copy = copyOf(s.mode);
    // A new best changes the top only if it reaches the copy's last score (or the copy is
    // not full), or renames a player in it.
    const bool reaches = copy.top.size() < static_cast<std::size_t>(rows_) || s.score >= copy.top.back().score;
    const bool inside = std::any_of(copy.top.begin(), copy.top.end(), [&](const Standing& t) { return t.player == s.player; });
    if (reaches || inside) {
        copy.valid = false;
        ++copy.generation;
    }
    // Whether it was a new best and from which score only the store knows: any may move a count.
    Counts& counts = countsOf(s.mode);
    counts.valid = false;
    ++counts.generation;
    return recorded;
}

Board TopCache::near(GameJournal::Mode mode, int limit, const std::string& player, int around, Clock::time_point now) {
    std::unique_lock lock(mutex_);
    Counts& counts = countsOf(mode);
    if (!counts.refreshing && now - counts.tried >= fresh_) {
        counts.refreshing = true;
        // Set before the read and left as it is if that throws, so a failing store is asked for
        // counts at most once per fresh_.
        counts.tried = now;
        const unsigned long generation = counts.generation;
        lock.unlock();
        std::vector<ScoreCount> read;
        try {
            read = store_.scoreCounts(mode);
        } catch (...) {
            const std::lock_guard relock(mutex_);
            counts.refreshing = false;
            throw;
        }
        lock.lock();
        counts.refreshing = false;
        if (counts.generation == generation) {
            counts.steps.clear();
            counts.players = 0;
            for (const ScoreCount& c : read) {
                // Two players at 900, three at 700 and one at 500 give steps 900/0, 700/2 and
                // 500/5; a 600 stops at the 500 step and ranks 5 + 1 = 6.
                counts.steps.push_back({c.score, counts.players});
                counts.players += c.players;
            }
            counts.read = now;
            counts.valid = true;
        }
    }
    if (!counts.valid || now - counts.read >= fresh_) {
        lock.unlock();
        return store_.board(mode, limit, player, around);
    }
    lock.unlock();
    Board board = store_.boardUnranked(mode, limit, player, around);
    if (board.around.empty()) return board;
    lock.lock();
    // Counts dropped while the read ran may miss this process's own new best: read it whole.
    if (!counts.valid) {
        lock.unlock();
        return store_.board(mode, limit, player, around);
    }
    for (Standing& s : board.around) s.rank = counts.above(s.score) + 1;
    return board;
}

Board TopCache::board(GameJournal::Mode mode, int limit, const std::string& player, int around) {
    if (limit <= 0 || limit > rows_ || fresh_.count() <= 0) return store_.board(mode, limit, player, around);
    const auto now = Clock::now();
    std::unique_lock lock(mutex_);
    Copy& copy = copyOf(mode);
    if (copy.valid && now - copy.read < fresh_) {
        std::vector<Standing> top(copy.top.begin(), copy.top.begin() + std::min<std::ptrdiff_t>(limit, std::ssize(copy.top)));
        lock.unlock();
        Board board = player.empty() ? Board{} : near(mode, 0, player, around, now);
        board.top = std::move(top);
        return board;
    }
    const unsigned long generation = copy.generation;
    lock.unlock();
    // Asks for rows_ whatever the limit, so the copy can serve any later limit up to that; the
    // answer is cut at the end.
    Board board = player.empty() ? store_.board(mode, rows_, player, around) : near(mode, rows_, player, around, now);
    lock.lock();
    if (copy.generation == generation) {
        copy.top = board.top;
        copy.read = now;
        copy.valid = true;
    }
    lock.unlock();
    if (board.top.size() > static_cast<std::size_t>(limit)) board.top.resize(static_cast<std::size_t>(limit));
    return board;
}

}  // namespace lumo::server
