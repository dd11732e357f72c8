/*
 * Reads and updates best scores as prefixed integers in the settings store.
 */
#include "best_scores.h"

namespace lumo::host {

std::optional<int> bestScore(const engine::SettingsStore& store, const std::string& id) {
    const auto found = store.ints().find(kBestScorePrefix + id);
    if (found == store.ints().end()) return std::nullopt;
    return found->second;
}

std::map<std::string, int> bestScores(const engine::SettingsStore& store) {
    const std::string prefix = kBestScorePrefix;
    std::map<std::string, int> scores;
    // The keys are sorted, so those with the prefix lie together from lower_bound on, and the
    // first without it ends the walk.
    for (auto it = store.ints().lower_bound(prefix); it != store.ints().end(); ++it) {
        if (it->first.compare(0, prefix.size(), prefix) != 0) break;
        scores.emplace(it->first.substr(prefix.size()), it->second);
    }
    return scores;
}

void keepBestScore(engine::SettingsStore& store, const std::string& id, int score) {
    const std::optional<int> previous = bestScore(store, id);
    // An equal score causes no write. With none stored, any score is kept, even 0 or a negative
    // one.
    if (previous && *previous >= score) return;
    store.setInt(kBestScorePrefix + id, score);
    // A failed save is counted by the store and told to the player like any other.
    (void)store.flush();
}

}  // namespace lumo::host
