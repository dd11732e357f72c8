#pragma once
// The player's best score per leaderboard, kept in the settings store under keys of their
// own ("leaderboard.<id>"), so they live and die with the saved game: one file, one lock,
// the same durable write, and what is whole in a damaged file is kept.
#include <map>
#include <optional>
#include <string>

#include "engine/settings.h"

namespace lumo::host {

inline constexpr const char* kBestScorePrefix = "leaderboard.";

[[nodiscard]] std::optional<int> bestScore(const engine::SettingsStore& store, const std::string& id);
/// Every leaderboard's best score, by id.
[[nodiscard]] std::map<std::string, int> bestScores(const engine::SettingsStore& store);
/// Keeps `score` when it beats the stored one, and saves the store then.
void keepBestScore(engine::SettingsStore& store, const std::string& id, int score);

}  // namespace lumo::host
