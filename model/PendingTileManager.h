#pragma once
// The catalogue of 24 shapes in 12 groups, and the random choice of the next piece.
//
// The catalogue is built once and never changes afterwards: piece nodes keep pointers to
// their shape for their whole life. The history of recent groups is shared by both modes
// and lives as long as the game context.
#include <utility>
#include <vector>

#include "model/GameRandom.h"
#include "model/LumoPendingHead.h"

class PendingTileManager {
public:
    /// Draws from `random`, which must outlive the manager (the game context's sequence).
    explicit PendingTileManager(GameRandom::Generator& random) : random_(random) {}
    ~PendingTileManager() = default;
    PendingTileManager(const PendingTileManager&) = delete;
    PendingTileManager& operator=(const PendingTileManager&) = delete;

    /// Builds the built-in catalogue. Call once, right after creation.
    void init();

    /// A random shape for a game at `score` (the higher, the more groups), or null when the
    /// catalogue is empty. Draws from the sequence the manager was given.
    const LumoPendingHead* randTiles(int score);
    /// The same draw for the Bomb scene; both share one history.
    const LumoPendingHead* randBombTiles(int score);
    /// The same draw from another sequence (a replay's own).
    const LumoPendingHead* drawShape(int score, GameRandom::Generator& random);
    /// The shape (group, shapeIndex), or null when there is none; a hit counts as a recent draw.
    const LumoPendingHead* getTiles(int group, int shapeIndex);

    [[nodiscard]] const std::vector<std::vector<LumoPendingHead>>& catalogue() const { return catalogue_; }
    /// Groups handed out last, most recent first.
    [[nodiscard]] const std::vector<int>& history() const { return history_; }
    /// A replay starts from the history the game had.
    void setHistory(std::vector<int> groups) { history_ = std::move(groups); }

private:
    GameRandom::Generator& random_;
    std::vector<std::vector<LumoPendingHead>> catalogue_;
    std::vector<int> history_;
};
