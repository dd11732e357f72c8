#pragma once
// Where the server keeps what it has replayed: each accepted submission, each player's
// display name and best score per mode. One interface over the embedded database and a
// database server, so several stateless server processes may share one store.
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/GameJournal.h"

namespace lumo::server {

/// A replayed game the server accepts.
struct Submission {
    std::string id;      ///< chosen by the client; a retry sends the same one
    std::string player;  ///< the player's random id
    std::string name;    ///< empty: keep the name the player has
    GameJournal::Mode mode = GameJournal::Mode::Classic;
    int score = 0;  ///< what the replay reached
    int placements = 0;
    std::string journal;
};

enum class Recorded {
    New,        ///< stored now
    Again,      ///< stored by an earlier try of the same submission
    Conflict,   ///< the id was used for another game
};

struct Standing {
    long rank = 0;  ///< 1 for the best score; ties share the better rank
    std::string player;
    std::string name;
    int score = 0;
};

/// One read of a leaderboard.
struct Board {
    std::vector<Standing> top;
    std::vector<Standing> around;  ///< the player's best among its neighbours; empty without a score
};

/// How many players hold one score of a mode.
struct ScoreCount {
    int score = 0;
    long players = 0;
};

/// The store could not answer: full disk, lost connection. `busy` when retrying helps.
class StoreError : public std::runtime_error {
public:
    StoreError(const std::string& what, bool diskFull) : std::runtime_error(what), diskFull_(diskFull) {}
    [[nodiscard]] bool diskFull() const { return diskFull_; }

private:
    bool diskFull_;
};

class ScoreStore {
public:
    virtual ~ScoreStore() = default;
    /// Commits the submission durably before it returns New.
    virtual Recorded record(const Submission& s) = 0;
    /// The best `limit` players (0: none) and, unless `player` is empty, that player's best
    /// with up to `around` players above and below, read together.
    [[nodiscard]] virtual Board board(GameJournal::Mode mode, int limit, const std::string& player, int around) = 0;
    /// As board(), but the around rows unranked (0): a rank is 1 and the players with a higher
    /// score, so a caller that holds the counts per score ranks them, and the database counts nothing.
    [[nodiscard]] virtual Board boardUnranked(GameJournal::Mode mode, int limit, const std::string& player, int around) = 0;
    /// Every score some player of `mode` holds as their best, the highest first.
    [[nodiscard]] virtual std::vector<ScoreCount> scoreCounts(GameJournal::Mode mode) = 0;
    /// The schema version the store is at.
    [[nodiscard]] virtual int schemaVersion() = 0;
};

}  // namespace lumo::server
