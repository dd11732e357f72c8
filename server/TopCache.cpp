#include "TopCache.h"

#include <algorithm>

namespace lumo::server {

Recorded TopCache::record(const Submission& s) {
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
    return recorded;
}

Board TopCache::board(GameJournal::Mode mode, int limit, const std::string& player, int around) {
    if (limit <= 0 || limit > rows_ || fresh_.count() <= 0) return store_.board(mode, limit, player, around);
    const auto now = Clock::now();
    std::unique_lock lock(mutex_);
    Copy& copy = copyOf(mode);
    if (copy.valid && now - copy.read < fresh_) {
        std::vector<Standing> top(copy.top.begin(), copy.top.begin() + std::min<std::ptrdiff_t>(limit, std::ssize(copy.top)));
        lock.unlock();
        Board board = player.empty() ? Board{} : store_.board(mode, 0, player, around);
        board.top = std::move(top);
        return board;
    }
    const unsigned long generation = copy.generation;
    lock.unlock();
    Board board = store_.board(mode, rows_, player, around);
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
