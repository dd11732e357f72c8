#include "ScoreTables.h"

namespace lumo::server::tables {

const char* const kInsertSubmission =
    "INSERT INTO submissions (id, player, mode, score, placements, journal) VALUES ($1, $2, $3, $4, $5, $6) "
    "ON CONFLICT (id) DO NOTHING";

const char* const kStoredSubmission = "SELECT player, journal FROM submissions WHERE id = $1";

const char* const kKeepName =
    "INSERT INTO players (player, name) VALUES ($1, $2) ON CONFLICT (player) DO UPDATE SET name = excluded.name "
    "WHERE excluded.name <> ''";

const char* const kKeepBest =
    "INSERT INTO best (mode, player, score, submission) VALUES ($1, $2, $3, $4) ON CONFLICT (mode, player) "
    "DO UPDATE SET score = excluded.score, submission = excluded.submission WHERE excluded.score > best.score";

const char* const kScoreCounts = "SELECT score, players FROM score_counts WHERE mode = $1 AND players > 0 ORDER BY score DESC";

// The neighbours above are the tied players ahead and the higher scores, each a range of
// (mode, score DESC, player) read from the player outwards; an OR of the two, or a join
// with the player's row, would let the database walk the mode from one end. The player's
// score is a scalar subquery so that each range starts at it. The players above are summed
// from the counts per score, so a rank costs the scores above it, not the players; the
// tied ahead of the first neighbour are counted one by one. Unranked, it does neither.
std::string boardStatement(int limit, int around, bool ranked) {
    std::string sql = R"(
WITH me AS (SELECT player, score FROM best WHERE mode = $1 AND player = $2),
above AS (
  SELECT player, score FROM (
    SELECT player, score FROM best WHERE mode = $1 AND score = (SELECT score FROM me) AND player < $2
    ORDER BY player DESC LIMIT {around}) AS tied_ahead
  UNION ALL
  SELECT player, score FROM (
    SELECT player, score FROM best WHERE mode = $1 AND score > (SELECT score FROM me)
    ORDER BY score, player DESC LIMIT {around}) AS higher
  ORDER BY score, player DESC LIMIT {around}),
below AS (
  SELECT player, score FROM (
    SELECT player, score FROM best WHERE mode = $1 AND score = (SELECT score FROM me) AND player > $2
    ORDER BY player LIMIT {around}) AS tied_behind
  UNION ALL
  SELECT player, score FROM (
    SELECT player, score FROM best WHERE mode = $1 AND score < (SELECT score FROM me)
    ORDER BY score DESC, player LIMIT {around}) AS lower
  ORDER BY score DESC, player LIMIT {around}),
around AS (SELECT player, score FROM above UNION ALL SELECT player, score FROM me UNION ALL SELECT player, score FROM below),
{head}leaders AS (SELECT player, score FROM best WHERE mode = $1 ORDER BY score DESC, player LIMIT {limit})
SELECT 0 AS part, l.player AS player, COALESCE(p.name, '') AS name, l.score AS score, 0 AS higher, 0 AS tied
  FROM leaders l LEFT JOIN players p ON p.player = l.player
UNION ALL
SELECT 1, a.player, COALESCE(p.name, ''), a.score, {ranks}
  FROM around a {joinHead}LEFT JOIN players p ON p.player = a.player
ORDER BY part, score DESC, player)";
    // The counts go in as numbers: with them as parameters PostgreSQL plans each read anew
    // (a plan for any limit is a poor one), which costs as much as the read.
    const auto put = [&](std::string_view key, int value) {
        for (std::size_t at = sql.find(key); at != std::string::npos; at = sql.find(key, at))
            sql.replace(at, key.size(), std::to_string(value));
    };
    const auto text = [&](std::string_view key, std::string_view value) { sql.replace(sql.find(key), key.size(), value); };
    text("{head}", ranked ? R"(head AS MATERIALIZED (
  SELECT h.player, h.score,
         (SELECT COALESCE(SUM(players), 0) FROM score_counts WHERE mode = $1 AND score > h.score) AS higher,
         (SELECT COUNT(*) FROM best WHERE mode = $1 AND score = h.score AND player < h.player) AS tied
  FROM (SELECT player, score FROM around ORDER BY score DESC, player LIMIT 1) AS h),
)"
                          : "");
    text("{ranks}", ranked ? "h.higher, h.tied" : "0, 0");
    text("{joinHead}", ranked ? "CROSS JOIN head h " : "");
    put("{limit}", limit);
    put("{around}", around);
    return sql;
}

Recorded record(SubmissionWriter& writer, const Submission& s) {
    if (!writer.insertSubmission(s)) {
        const SubmissionWriter::Stored stored = writer.storedSubmission(s.id);
        return stored.player == s.player && stored.journal == s.journal ? Recorded::Again : Recorded::Conflict;
    }
    writer.keepName(s);
    writer.keepBest(s);
    return Recorded::New;
}

namespace {
/// Ranks rows in leaderboard order, the first at `firstRank`, the ones with a lower score
/// after `ahead` players.
void rank(std::vector<Standing>& rows, long firstRank, long ahead) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i == 0) {
            rows[i].rank = firstRank;
        } else if (rows[i].score == rows[i - 1].score) {
            rows[i].rank = rows[i - 1].rank;
        } else {
            rows[i].rank = ahead + static_cast<long>(i) + 1;
        }
    }
}
}  // namespace

Board boardOf(std::vector<BoardRow> rows) {
    Board board;
    long higher = 0;
    long tied = 0;
    for (BoardRow& row : rows) {
        if (row.top) {
            board.top.push_back(std::move(row.standing));
            continue;
        }
        if (board.around.empty()) higher = row.above, tied = row.tied;
        board.around.push_back(std::move(row.standing));
    }
    rank(board.top, 1, 0);
    rank(board.around, higher + 1, higher + tied);
    return board;
}

}  // namespace lumo::server::tables
