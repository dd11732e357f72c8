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

[[noreturn]] void fail(sqlite3* db, const std::string& what, int code) {
    const bool full = (code & 0xff) == SQLITE_FULL;
    throw StoreError(what + ": " + (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code)), full);
}

void exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return;
    const std::string text = message != nullptr ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    throw StoreError(text, (rc & 0xff) == SQLITE_FULL);
}

/// A prepared statement, finalised on every path.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        const int rc = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
        if (rc != SQLITE_OK) fail(db, "prepare", rc);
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
        fail(db_, "step", rc);
    }
    [[nodiscard]] std::string text(int column) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return p == nullptr ? std::string() : std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
    }
    [[nodiscard]] long long integer(int column) const { return sqlite3_column_int64(stmt_, column); }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) fail(db_, "bind", rc);
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

/// A read connection from the pool, for as long as it lives.
class SqliteScoreStore::Reader {
public:
    explicit Reader(SqliteScoreStore& store) : store_(store) {
        {
            const std::lock_guard lock(store.readersMutex_);
            if (!store.idleReaders_.empty()) {
                db = store.idleReaders_.back();
                store.idleReaders_.pop_back();
            }
        }
        if (db == nullptr) db = store.openConnection();
    }
    ~Reader() {
        const std::lock_guard lock(store_.readersMutex_);
        store_.idleReaders_.push_back(db);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    sqlite3* db = nullptr;

private:
    SqliteScoreStore& store_;
};

sqlite3* SqliteScoreStore::openConnection() {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string why = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        throw StoreError("open " + file_ + ": " + why, (rc & 0xff) == SQLITE_FULL);
    }
    sqlite3_busy_timeout(db, 5000);
    try {
        exec(db, "PRAGMA journal_mode=WAL");
        exec(db, "PRAGMA synchronous=FULL");
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    return db;
}

SqliteScoreStore::SqliteScoreStore(const std::string& file) : file_(file) {
    // Memory statistics take one lock shared by every connection on every allocation.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
    writer_ = openConnection();
    try {
        migrate();
    } catch (...) {
        sqlite3_close_v2(writer_);
        throw;
    }
    writeThread_ = std::thread([this] { writeLoop(); });
}

SqliteScoreStore::~SqliteScoreStore() {
    {
        const std::lock_guard lock(writeMutex_);
        closing_ = true;
    }
    wake_.notify_all();
    writeThread_.join();
    sqlite3_close_v2(writer_);
    for (sqlite3* db : idleReaders_) sqlite3_close_v2(db);
}

void SqliteScoreStore::migrate() {
    exec(writer_, "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
                  "applied TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP)");
    exec(writer_, "BEGIN IMMEDIATE");
    try {
        long long version = 0;
        {
            Statement s(writer_, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
            if (s.step()) version = s.integer(0);
        }
        if (version > static_cast<long long>(kMigrations.size()))
            throw StoreError("the database is at schema " + std::to_string(version) + ", newer than this server", false);
        for (auto v = static_cast<std::size_t>(version); v < kMigrations.size(); ++v) {
            exec(writer_, kMigrations[v]);
            Statement(writer_, "INSERT INTO schema_migrations (version) VALUES (?)").bind(1, static_cast<long long>(v + 1)).step();
        }
        exec(writer_, "COMMIT");
    } catch (...) {
        sqlite3_exec(writer_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

int SqliteScoreStore::schemaVersion() {
    const Reader r(*this);
    Statement s(r.db, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    return s.step() ? static_cast<int>(s.integer(0)) : 0;
}

void SqliteScoreStore::limitPagesForTests() {
    const std::lock_guard lock(writeMutex_);
    long long pages = 0;
    {
        Statement s(writer_, "PRAGMA page_count");
        if (s.step()) pages = s.integer(0);
    }
    exec(writer_, ("PRAGMA max_page_count = " + std::to_string(pages)).c_str());
}

Recorded SqliteScoreStore::record(const Submission& sub) {
    std::future<Recorded> done;
    {
        const std::lock_guard lock(writeMutex_);
        waiting_.push_back(Pending{sub, {}});
        done = waiting_.back().done.get_future();
    }
    wake_.notify_one();
    return done.get();
}

void SqliteScoreStore::writeLoop() {
    constexpr std::size_t kMostPerCommit = 256;
    std::unique_lock lock(writeMutex_);
    while (true) {
        wake_.wait(lock, [this] { return closing_ || !waiting_.empty(); });
        if (waiting_.empty()) return;  // closing, nothing left
        std::vector<Pending> batch;
        while (!waiting_.empty() && batch.size() < kMostPerCommit) {
            batch.push_back(std::move(waiting_.front()));
            waiting_.pop_front();
        }
        lock.unlock();
        commit(batch);
        lock.lock();
    }
}

void SqliteScoreStore::commit(std::vector<Pending>& batch) {
    std::vector<Recorded> results;
    try {
        exec(writer_, "BEGIN IMMEDIATE");
        try {
            for (const Pending& p : batch) {
                const Submission& sub = p.submission;
                const std::string mode = GameJournal::modeName(sub.mode);
                Statement known(writer_, "SELECT player, journal FROM submissions WHERE id = ?");
                known.bind(1, sub.id);
                if (known.step()) {
                    const bool same = known.text(0) == sub.player && known.text(1) == sub.journal;
                    results.push_back(same ? Recorded::Again : Recorded::Conflict);
                    continue;
                }
                Statement(writer_, "INSERT INTO submissions (id, player, mode, score, placements, journal) VALUES (?, ?, ?, ?, ?, ?)")
                    .bind(1, sub.id)
                    .bind(2, sub.player)
                    .bind(3, mode)
                    .bind(4, static_cast<long long>(sub.score))
                    .bind(5, static_cast<long long>(sub.placements))
                    .bind(6, sub.journal)
                    .step();
                Statement(writer_,
                          "INSERT INTO players (player, name) VALUES (?, ?) ON CONFLICT (player) DO UPDATE SET "
                          "name = excluded.name WHERE excluded.name <> ''")
                    .bind(1, sub.player)
                    .bind(2, sub.name)
                    .step();
                Statement(writer_,
                          "INSERT INTO best (mode, player, score, submission) VALUES (?, ?, ?, ?) ON CONFLICT (mode, player) "
                          "DO UPDATE SET score = excluded.score, submission = excluded.submission WHERE excluded.score > best.score")
                    .bind(1, mode)
                    .bind(2, sub.player)
                    .bind(3, static_cast<long long>(sub.score))
                    .bind(4, sub.id)
                    .step();
                results.push_back(Recorded::New);
            }
            exec(writer_, "COMMIT");
        } catch (...) {
            sqlite3_exec(writer_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    } catch (...) {
        // Nothing of the batch is committed: every waiting client hears so.
        for (Pending& p : batch) p.done.set_exception(std::current_exception());
        return;
    }
    for (std::size_t i = 0; i < batch.size(); ++i) batch[i].done.set_value(results[i]);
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
    const Reader r(*this);
    Statement s(r.db,
                "SELECT b.player, COALESCE(p.name, ''), b.score FROM best b LEFT JOIN players p ON p.player = b.player "
                "WHERE b.mode = ? ORDER BY b.score DESC, b.player LIMIT ?");
    s.bind(1, std::string(GameJournal::modeName(mode))).bind(2, static_cast<long long>(limit));
    std::vector<Standing> rows;
    while (s.step()) rows.push_back({0, s.text(0), s.text(1), static_cast<int>(s.integer(2))});
    rank(rows, 1, 0);
    return rows;
}

std::vector<Standing> SqliteScoreStore::around(GameJournal::Mode mode, const std::string& player, int around) {
    const Reader r(*this);
    const std::string m = GameJournal::modeName(mode);
    long long mine = 0;
    {
        Statement s(r.db, "SELECT score FROM best WHERE mode = ? AND player = ?");
        s.bind(1, m).bind(2, player);
        if (!s.step()) return {};
        mine = s.integer(0);
    }
    const char* kRow = "SELECT b.player, COALESCE(p.name, ''), b.score FROM best b LEFT JOIN players p ON p.player = b.player ";
    std::vector<Standing> rows;
    {
        Statement s(r.db, (std::string(kRow) +
                            "WHERE b.mode = ?1 AND (b.score > ?2 OR (b.score = ?2 AND b.player < ?3)) "
                            "ORDER BY b.score ASC, b.player DESC LIMIT ?4")
                               .c_str());
        s.bind(1, m).bind(2, mine).bind(3, player).bind(4, static_cast<long long>(around));
        while (s.step()) rows.push_back({0, s.text(0), s.text(1), static_cast<int>(s.integer(2))});
        std::reverse(rows.begin(), rows.end());
    }
    {
        Statement s(r.db, (std::string(kRow) + "WHERE b.mode = ?1 AND b.player = ?2").c_str());
        s.bind(1, m).bind(2, player);
        if (s.step()) rows.push_back({0, s.text(0), s.text(1), static_cast<int>(s.integer(2))});
    }
    {
        Statement s(r.db, (std::string(kRow) +
                            "WHERE b.mode = ?1 AND (b.score < ?2 OR (b.score = ?2 AND b.player > ?3)) "
                            "ORDER BY b.score DESC, b.player LIMIT ?4")
                               .c_str());
        s.bind(1, m).bind(2, mine).bind(3, player).bind(4, static_cast<long long>(around));
        while (s.step()) rows.push_back({0, s.text(0), s.text(1), static_cast<int>(s.integer(2))});
    }
    // The first row's rank: one more than the players strictly better; the players above it
    // in order (with its score) decide where the ties begin.
    Statement better(r.db, "SELECT COUNT(*) FROM best WHERE mode = ? AND score > ?");
    better.bind(1, m).bind(2, static_cast<long long>(rows.front().score));
    const long above = better.step() ? static_cast<long>(better.integer(0)) : 0;
    // Two ranges of the score index; one query with an OR would scan the whole mode.
    Statement tied(r.db, "SELECT COUNT(*) FROM best WHERE mode = ? AND score = ? AND player < ?");
    tied.bind(1, m).bind(2, static_cast<long long>(rows.front().score)).bind(3, rows.front().player);
    const long position = above + (tied.step() ? static_cast<long>(tied.integer(0)) : 0);
    rank(rows, above + 1, position);
    return rows;
}

}  // namespace lumo::server
