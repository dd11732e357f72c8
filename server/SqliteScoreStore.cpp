#include "SqliteScoreStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>

namespace lumo::server {
namespace {

// Each entry brings the schema from its index to the next version; never edit one that
// has shipped, add another.
constexpr std::array kMigrations = {
    R"(CREATE TABLE players (player TEXT PRIMARY KEY, name TEXT NOT NULL DEFAULT '');
       CREATE TABLE submissions (id TEXT PRIMARY KEY, player TEXT NOT NULL, mode TEXT NOT NULL,
                                 score INTEGER NOT NULL, placements INTEGER NOT NULL, journal TEXT NOT NULL,
                                 received TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP);
       CREATE TABLE best (mode TEXT NOT NULL, player TEXT NOT NULL, score INTEGER NOT NULL,
                          submission TEXT NOT NULL, PRIMARY KEY (mode, player));
       CREATE INDEX best_by_score ON best (mode, score DESC, player);)",
};

}  // namespace

/// A prepared statement, finalised on every path.
class SqliteScoreStore::Statement {
public:
    Statement(SqliteScoreStore& store, const char* sql) : store_(store) {
        const int rc = sqlite3_prepare_v2(store.db_, sql, -1, &stmt_, nullptr);
        if (rc != SQLITE_OK) store.fail("prepare", rc);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& text) {
        check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind(int index, long long value) {
        check(sqlite3_bind_int64(stmt_, index, value));
        return *this;
    }
    /// True while there is a row.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        store_.fail("step", rc);
    }
    [[nodiscard]] std::string text(int column) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return p == nullptr ? std::string() : std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
    }
    [[nodiscard]] long long integer(int column) const { return sqlite3_column_int64(stmt_, column); }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) store_.fail("bind", rc);
    }
    SqliteScoreStore& store_;
    sqlite3_stmt* stmt_ = nullptr;
};

SqliteScoreStore::SqliteScoreStore(const std::string& file) {
    const int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) fail("open " + file, rc);
    sqlite3_busy_timeout(db_, 5000);
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=FULL");
    exec("PRAGMA foreign_keys=ON");
    migrate();
}

SqliteScoreStore::~SqliteScoreStore() { sqlite3_close_v2(db_); }

void SqliteScoreStore::fail(const std::string& what, int code) {
    const int primary = code & 0xff;
    const bool full = primary == SQLITE_FULL;
    throw StoreError(what + ": " + (db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(code)), full);
}

void SqliteScoreStore::exec(const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return;
    const std::string text = message != nullptr ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    throw StoreError(text, (rc & 0xff) == SQLITE_FULL);
}

void SqliteScoreStore::migrate() {
    const std::lock_guard lock(mutex_);
    exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
         "applied TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP)");
    exec("BEGIN IMMEDIATE");
    try {
        long long version = 0;
        {
            Statement s(*this, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
            if (s.step()) version = s.integer(0);
        }
        if (version > static_cast<long long>(kMigrations.size()))
            throw StoreError("the database is at schema " + std::to_string(version) + ", newer than this server", false);
        for (auto v = static_cast<std::size_t>(version); v < kMigrations.size(); ++v) {
            exec(kMigrations[v]);
            Statement(*this, "INSERT INTO schema_migrations (version) VALUES (?)").bind(1, static_cast<long long>(v + 1)).step();
        }
        exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

int SqliteScoreStore::schemaVersion() {
    const std::lock_guard lock(mutex_);
    Statement s(*this, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    return s.step() ? static_cast<int>(s.integer(0)) : 0;
}

void SqliteScoreStore::limitPagesForTests() {
    const std::lock_guard lock(mutex_);
    long long pages = 0;
    {
        Statement s(*this, "PRAGMA page_count");
        if (s.step()) pages = s.integer(0);
    }
    exec(("PRAGMA max_page_count = " + std::to_string(pages)).c_str());
}

Recorded SqliteScoreStore::record(const Submission& sub) {
    const std::lock_guard lock(mutex_);
    const std::string mode = GameJournal::modeName(sub.mode);
    exec("BEGIN IMMEDIATE");
    try {
        {
            Statement known(*this, "SELECT player, journal FROM submissions WHERE id = ?");
            known.bind(1, sub.id);
            if (known.step()) {
                const bool same = known.text(0) == sub.player && known.text(1) == sub.journal;
                exec("ROLLBACK");
                return same ? Recorded::Again : Recorded::Conflict;
            }
        }
        Statement(*this, "INSERT INTO submissions (id, player, mode, score, placements, journal) VALUES (?, ?, ?, ?, ?, ?)")
            .bind(1, sub.id)
            .bind(2, sub.player)
            .bind(3, mode)
            .bind(4, static_cast<long long>(sub.score))
            .bind(5, static_cast<long long>(sub.placements))
            .bind(6, sub.journal)
            .step();
        Statement(*this,
                  "INSERT INTO players (player, name) VALUES (?, ?) ON CONFLICT (player) DO UPDATE SET "
                  "name = excluded.name WHERE excluded.name <> ''")
            .bind(1, sub.player)
            .bind(2, sub.name)
            .step();
        Statement(*this,
                  "INSERT INTO best (mode, player, score, submission) VALUES (?, ?, ?, ?) ON CONFLICT (mode, player) "
                  "DO UPDATE SET score = excluded.score, submission = excluded.submission WHERE excluded.score > best.score")
            .bind(1, mode)
            .bind(2, sub.player)
            .bind(3, static_cast<long long>(sub.score))
            .bind(4, sub.id)
            .step();
        exec("COMMIT");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    return Recorded::New;
}

namespace {
/// Ranks rows already in leaderboard order, the first one at `firstRank`; ties share a rank.
void rank(std::vector<Standing>& rows, long firstRank, long firstAbove) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i == 0) {
            rows[i].rank = firstRank;
        } else if (rows[i].score == rows[i - 1].score) {
            rows[i].rank = rows[i - 1].rank;
        } else {
            rows[i].rank = firstAbove + static_cast<long>(i) + 1;
        }
    }
}
}  // namespace

std::vector<Standing> SqliteScoreStore::top(GameJournal::Mode mode, int limit) {
    const std::lock_guard lock(mutex_);
    Statement s(*this,
                "SELECT b.player, COALESCE(p.name, ''), b.score FROM best b LEFT JOIN players p ON p.player = b.player "
                "WHERE b.mode = ? ORDER BY b.score DESC, b.player LIMIT ?");
    s.bind(1, std::string(GameJournal::modeName(mode))).bind(2, static_cast<long long>(limit));
    std::vector<Standing> rows;
    while (s.step()) rows.push_back({0, s.text(0), s.text(1), static_cast<int>(s.integer(2))});
    rank(rows, 1, 0);
    return rows;
}

std::vector<Standing> SqliteScoreStore::around(GameJournal::Mode mode, const std::string& player, int around) {
    const std::lock_guard lock(mutex_);
    const std::string m = GameJournal::modeName(mode);
    long long mine = 0;
    {
        Statement s(*this, "SELECT score FROM best WHERE mode = ? AND player = ?");
        s.bind(1, m).bind(2, player);
        if (!s.step()) return {};
        mine = s.integer(0);
    }
    const char* kRow = "SELECT b.player, COALESCE(p.name, ''), b.score FROM best b LEFT JOIN players p ON p.player = b.player ";
    std::vector<Standing> rows;
    {
        Statement s(*this, (std::string(kRow) +
                            "WHERE b.mode = ?1 AND (b.score > ?2 OR (b.score = ?2 AND b.player < ?3)) "
                            "ORDER BY b.score ASC, b.player DESC LIMIT ?4")
                               .c_str());
        s.bind(1, m).bind(2, mine).bind(3, player).bind(4, static_cast<long long>(around));
        while (s.step()) rows.push_back({0, s.text(0), s.text(1), static_cast<int>(s.integer(2))});
        std::reverse(rows.begin(), rows.end());
    }
    {
        Statement s(*this, (std::string(kRow) + "WHERE b.mode = ?1 AND b.player = ?2").c_str());
        s.bind(1, m).bind(2, player);
        if (s.step()) rows.push_back({0, s.text(0), s.text(1), static_cast<int>(s.integer(2))});
    }
    {
        Statement s(*this, (std::string(kRow) +
                            "WHERE b.mode = ?1 AND (b.score < ?2 OR (b.score = ?2 AND b.player > ?3)) "
                            "ORDER BY b.score DESC, b.player LIMIT ?4")
                               .c_str());
        s.bind(1, m).bind(2, mine).bind(3, player).bind(4, static_cast<long long>(around));
        while (s.step()) rows.push_back({0, s.text(0), s.text(1), static_cast<int>(s.integer(2))});
    }
    // The first row's rank: one more than the players strictly better; the players above it
    // in order (with its score) decide where the ties begin.
    Statement better(*this, "SELECT COUNT(*) FROM best WHERE mode = ? AND score > ?");
    better.bind(1, m).bind(2, static_cast<long long>(rows.front().score));
    const long above = better.step() ? static_cast<long>(better.integer(0)) : 0;
    Statement before(*this, "SELECT COUNT(*) FROM best WHERE mode = ?1 AND (score > ?2 OR (score = ?2 AND player < ?3))");
    before.bind(1, m).bind(2, static_cast<long long>(rows.front().score)).bind(3, rows.front().player);
    const long position = before.step() ? static_cast<long>(before.integer(0)) : 0;
    rank(rows, above + 1, position);
    return rows;
}

}  // namespace lumo::server
