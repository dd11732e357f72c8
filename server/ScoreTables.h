#pragma once
// What every store does with the same tables (players, submissions, best): the statements,
// written once with $1-style parameters, and the rules of a submission and of a rank. A
// store supplies only how its database runs a statement inside its transaction.
#include <string>
#include <vector>

#include "ScoreStore.h"

namespace lumo::server::tables {

/// $1 submission id, $2 player, $3 mode, $4 score, $5 placements, $6 journal; nothing when the id is stored.
extern const char* const kInsertSubmission;
/// $1 submission id: the player and journal it was stored with.
extern const char* const kStoredSubmission;
/// $1 player, $2 display name (empty: keep the one they have).
extern const char* const kKeepName;
/// $1 mode, $2 player, $3 score, $4 submission id: a higher score replaces the best, a tie keeps the earlier.
extern const char* const kKeepBest;
/// The read of a board, the best `limit` and `around` neighbours each side; $1 mode, $2 player.
/// Rows: part (0 top, 1 around), player, name, score, and for the around rows the players
/// strictly above the first and those tied with it ahead of it. Every range is one stretch
/// of the score index, and the players above are summed from one row per score (score_counts),
/// so a rank costs the scores above it, not the players.
/// Not `ranked`: the around rows' counts are 0, for a caller that ranks them from the counts per score.
std::string boardStatement(int limit, int around, bool ranked);
/// $1 mode: score, players for each score held, the highest first.
extern const char* const kScoreCounts;

/// One database's side of a submission, inside a transaction the store opened.
class SubmissionWriter {
public:
    virtual ~SubmissionWriter() = default;
    /// Runs kInsertSubmission; false when the id was stored before (nothing inserted).
    virtual bool insertSubmission(const Submission& s) = 0;
    struct Stored {
        std::string player;
        std::string journal;
    };
    virtual Stored storedSubmission(const std::string& id) = 0;
    virtual void keepName(const Submission& s) = 0;
    virtual void keepBest(const Submission& s) = 0;
};

/// Records `s` through `writer`: a retry of a stored submission is Again, its id reused for
/// another game a Conflict, and only a new one touches the names and the bests.
Recorded record(SubmissionWriter& writer, const Submission& s);

struct BoardRow {
    bool top = true;
    Standing standing;  ///< its rank not yet set
    long above = 0;
    long tied = 0;
};

/// The board from kBoard's rows, in its order, ranked: ties share the better rank.
Board boardOf(std::vector<BoardRow> rows);

}  // namespace lumo::server::tables
