/*
 * Keeps replayed games in one SQLite file, with a single writing connection and a pool of reading
 * ones. A caller of record() queues its submission and blocks on a future; the writer thread takes
 * the queue in batches, runs each batch as one transaction and settles the futures when the commit
 * has succeeded or failed. Reads borrow a connection through Reader, which returns it to the pool
 * along with the board statements prepared on it. The schema is migrated before the thread starts,
 * and the thread is joined before the connections close.
 */
#include "SqliteScoreStore.h"

#include <sqlite3.h>

#include <array>

#include "ScoreTables.h"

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
    // How many players hold each score: a rank sums the scores above instead of counting
    // the players above. Kept by the database itself, in the transaction that changes a best.
    R"(CREATE TABLE score_counts (mode TEXT NOT NULL, score INTEGER NOT NULL, players INTEGER NOT NULL,
                                 PRIMARY KEY (mode, score)) WITHOUT ROWID;
       INSERT INTO score_counts (mode, score, players) SELECT mode, score, COUNT(*) FROM best GROUP BY mode, score;
       CREATE TRIGGER best_counted_insert AFTER INSERT ON best BEGIN
         INSERT INTO score_counts (mode, score, players) VALUES (NEW.mode, NEW.score, 1)
           ON CONFLICT (mode, score) DO UPDATE SET players = players + 1;
       END;
       CREATE TRIGGER best_counted_update AFTER UPDATE OF score ON best BEGIN
         UPDATE score_counts SET players = players - 1 WHERE mode = OLD.mode AND score = OLD.score;
         INSERT INTO score_counts (mode, score, players) VALUES (NEW.mode, NEW.score, 1)
           ON CONFLICT (mode, score) DO UPDATE SET players = players + 1;
       END;)",
};

[[noreturn]] void fail(sqlite3* db, const std::string& what, int code) {
    // The low byte of an extended SQLite code is its primary code, so an extended form of a full
    // disk still compares equal to SQLITE_FULL. The message below comes from the connection, so
    // fail() has to run before another call on it replaces the error.
    const bool full = (code & 0xff) == SQLITE_FULL;
    throw StoreError(what + ": " + (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code)), full);
}

void exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return;
    // Copied before sqlite3_free releases the buffer. SQLite may leave the message null, and then
    // the general text for the code is used.
    const std::string text = message != nullptr ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    throw StoreError(text, (rc & 0xff) == SQLITE_FULL);
}

/// A prepared statement, finalised on every path; or one kept by its connection, made
/// ready for its next use.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        const int rc = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
        // A throw here skips the destructor, which loses nothing: SQLite leaves the handle null
        // when preparing fails.
        if (rc != SQLITE_OK) fail(db, "prepare", rc);
    }
    Statement(sqlite3* db, sqlite3_stmt* kept) : db_(db), stmt_(kept), kept_(true) {}
    ~Statement() {
        if (!kept_) {
            sqlite3_finalize(stmt_);
            return;
        }
        // Also runs when an exception unwinds. Without the reset an unfinished read would keep its
        // snapshot open on a pooled connection, and the next bind on the statement would be
        // refused.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text at once. Callers pass temporaries, such as
        // the mode's name, that are gone before step() runs. Parameter indexes start at 1, column
        // indexes at 0.
        check(sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind(int index, long long value) {
        check(sqlite3_bind_int64(stmt_, index, value));
        return *this;
    }
    /// True while there is a row.
    bool step() {
        // A write without result rows does all its work in the first call and returns false; a
        // failure throws, so false does mean finished.
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        fail(db_, "step", rc);
    }
    [[nodiscard]] std::string text(int column) const {
        // The text is fetched before its length, because fetching may convert the value and the
        // byte count has to describe the converted form. NULL becomes an empty string.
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
    bool kept_ = false;
};

/// The shared statements in SQLite's own spelling of a numbered parameter (?1).
std::string sqliteText(const char* sql) {
    std::string text = sql;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        // Turns $2 into ?2, which SQLite binds at index 2; $2 itself would be a named parameter,
        // numbered by where it first appears. A dollar sign without a digit after it stays.
        if (text[i] == '$' && text[i + 1] >= '0' && text[i + 1] <= '9') text[i] = '?';
    }
    return text;
}

}  // namespace

/// A read connection from the pool, for as long as it lives.
class SqliteScoreStore::Reader {
public:
    explicit Reader(SqliteScoreStore& store) : store_(store) {
        {
            const std::lock_guard lock(store.readersMutex_);
            if (!store.idleReaders_.empty()) {
                connection_ = std::move(store.idleReaders_.back());
                store.idleReaders_.pop_back();
            }
        }
        // Opened outside the lock, so a slow open holds up no other reader. If it throws, the
        // destructor does not run and no empty connection enters the pool. The pool therefore
        // grows to the largest number of reads that ran at once.
        if (connection_.db == nullptr) connection_.db = store.openConnection();
    }
    ~Reader() {
        const std::lock_guard lock(store_.readersMutex_);
        store_.idleReaders_.push_back(std::move(connection_));
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    [[nodiscard]] sqlite3* db() const { return connection_.db; }
    /// The board's statement for these counts, prepared once per connection: it is a large
    /// one to parse.
    sqlite3_stmt* board(int limit, int around, bool ranked) {
        // A reference into the map, so the prepare below fills the entry directly. After a failed
        // prepare the entry stays null and the next call tries again. The numbers are part of the
        // SQL text, so each combination needs a statement of its own.
        sqlite3_stmt*& kept = connection_.boards[{limit, around, ranked}];
        if (kept == nullptr) {
            const std::string sql = sqliteText(tables::boardStatement(limit, around, ranked).c_str());
            const int rc = sqlite3_prepare_v3(connection_.db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &kept, nullptr);
            if (rc != SQLITE_OK) fail(connection_.db, "prepare", rc);
        }
        return kept;
    }

private:
    SqliteScoreStore& store_;
    ReadConnection connection_;
};

sqlite3* SqliteScoreStore::openConnection() {
    sqlite3* db = nullptr;
    // SQLITE_OPEN_NOMUTEX drops SQLite's own locking of the connection, so one thread at a time
    // may use it. A Reader has its connection to itself while it lives.
    const int rc = sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands out a connection even when opening fails: it holds the error text
        // and still has to be closed.
        const std::string why = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        throw StoreError("open " + file_ + ": " + why, (rc & 0xff) == SQLITE_FULL);
    }
    sqlite3_busy_timeout(db, 5000);
    try {
        exec(db, "PRAGMA journal_mode=WAL");
        // Unlike WAL mode, which the file remembers, this setting belongs to the connection and
        // has to be made on each one.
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
        // SQLite accepts this only before the library is initialised, so it has to come ahead of
        // the first open; the static makes it run once per process.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
    writer_ = openConnection();
    try {
        migrate();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the connection is
        // closed here.
        sqlite3_close_v2(writer_);
        throw;
    }
    writeThread_ = std::thread([this] { writeLoop(); });
}

SqliteScoreStore::~SqliteScoreStore() {
    {
        const std::lock_guard lock(writeMutex_);
        // Set under the mutex so that the writer cannot miss it between testing its condition and
        // going to sleep.
        closing_ = true;
    }
    wake_.notify_all();
    // The loop returns only once the queue is empty, so submissions already waiting are still
    // committed and their callers answered.
    writeThread_.join();
    sqlite3_close_v2(writer_);
    for (const ReadConnection& c : idleReaders_) {
        // Statements go before their connection. Only idle connections are in this list, so every
        // read must have ended before the store is destroyed.
        for (const auto& [counts, statement] : c.boards) sqlite3_finalize(statement);
        sqlite3_close_v2(c.db);
    }
}

void SqliteScoreStore::migrate() {
    exec(writer_, "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, "
                  "applied TEXT NOT NULL DEFAULT CURRENT_TIMESTAMP)");
    // Takes the write lock before the version is read; otherwise two processes starting on one
    // file could both see the old version and run the same migration.
    exec(writer_, "BEGIN IMMEDIATE");
    try {
        long long version = 0;
        {
            Statement s(writer_, "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
            if (s.step()) version = s.integer(0);
        }
        if (version > static_cast<long long>(kMigrations.size()))
            throw StoreError("the database is at schema " + std::to_string(version) + ", newer than this server", false);
        // A new file is at 0 and runs every entry. One at version 1 starts at index 1 and records
        // 2 afterwards. Schema change and version row commit together, so a failure leaves
        // neither.
        for (auto v = static_cast<std::size_t>(version); v < kMigrations.size(); ++v) {
            exec(writer_, kMigrations[v]);
            Statement(writer_, "INSERT INTO schema_migrations (version) VALUES (?)").bind(1, static_cast<long long>(v + 1)).step();
        }
        exec(writer_, "COMMIT");
    } catch (...) {
        // Called directly instead of through exec(), whose own exception would replace the one
        // being passed on.
        sqlite3_exec(writer_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

int SqliteScoreStore::schemaVersion() {
    const Reader r(*this);
    Statement s(r.db(), "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
    return s.step() ? static_cast<int>(s.integer(0)) : 0;
}

void SqliteScoreStore::limitPagesForTests() {
    const std::lock_guard lock(writeMutex_);
    long long pages = 0;
    {
        Statement s(writer_, "PRAGMA page_count");
        if (s.step()) pages = s.integer(0);
    }
    // A file of 12 pages gets a limit of 12. The limit holds for this connection only, which is
    // the one that writes submissions.
    exec(writer_, ("PRAGMA max_page_count = " + std::to_string(pages)).c_str());
}

Recorded SqliteScoreStore::record(const Submission& sub) {
    std::future<Recorded> done;
    {
        const std::lock_guard lock(writeMutex_);
        waiting_.push_back(Pending{sub, {}});
        // The future is taken under the lock, because the writer may move the entry out of the
        // queue as soon as the lock is free.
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
        // Bounds how long one transaction gets: of 300 waiting submissions, 256 go into the first
        // commit and 44, plus any newcomers, into the next.
        while (!waiting_.empty() && batch.size() < kMostPerCommit) {
            batch.push_back(std::move(waiting_.front()));
            waiting_.pop_front();
        }
        // Released during the commit so that callers can go on queueing; what arrives meanwhile
        // forms the next batch.
        lock.unlock();
        commit(batch);
        lock.lock();
    }
}

namespace {
// Runs the shared statements on the writing connection, inside the transaction that commit()
// opened. The translated texts are members, so one translation serves the whole batch, while each
// call prepares and finalises its own statement.
class SqliteWriter final : public tables::SubmissionWriter {
public:
    explicit SqliteWriter(sqlite3* db) : db_(db) {}
    bool insertSubmission(const Submission& s) override {
        Statement(db_, insert_.c_str())
            .bind(1, s.id)
            .bind(2, s.player)
            .bind(3, std::string(GameJournal::modeName(s.mode)))
            .bind(4, static_cast<long long>(s.score))
            .bind(5, static_cast<long long>(s.placements))
            .bind(6, s.journal)
            .step();
        // An insert skipped for an existing id changes no row, so 0 here means the id was stored
        // before.
        return sqlite3_changes(db_) > 0;
    }
    Stored storedSubmission(const std::string& id) override {
        Statement known(db_, stored_.c_str());
        known.bind(1, id);
        if (!known.step()) throw StoreError("the submission " + id + " vanished", false);
        return {known.text(0), known.text(1)};
    }
    void keepName(const Submission& s) override { Statement(db_, name_.c_str()).bind(1, s.player).bind(2, s.name).step(); }
    void keepBest(const Submission& s) override {
        // A changed best score also fires the triggers on the table, so score_counts moves in the
        // same transaction.
        Statement(db_, best_.c_str())
            .bind(1, std::string(GameJournal::modeName(s.mode)))
            .bind(2, s.player)
            .bind(3, static_cast<long long>(s.score))
            .bind(4, s.id)
            .step();
    }

private:
    sqlite3* db_;
    const std::string insert_ = sqliteText(tables::kInsertSubmission);
    const std::string stored_ = sqliteText(tables::kStoredSubmission);
    const std::string name_ = sqliteText(tables::kKeepName);
    const std::string best_ = sqliteText(tables::kKeepBest);
};
}  // namespace

void SqliteScoreStore::commit(std::vector<Pending>& batch) {
    std::vector<Recorded> results;
    try {
        exec(writer_, "BEGIN IMMEDIATE");
        try {
            SqliteWriter writer(writer_);
            // A retry in the same batch as its first try sees that row, as both share the
            // transaction, and comes out as Again. An exception from one submission abandons the
            // whole batch.
            for (const Pending& p : batch) results.push_back(tables::record(writer, p.submission));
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
    // Reached only after COMMIT, so no caller hears New for a game that could still be rolled
    // back. Results stand in batch order, one per submission.
    for (std::size_t i = 0; i < batch.size(); ++i) batch[i].done.set_value(results[i]);
}

Board SqliteScoreStore::board(GameJournal::Mode mode, int limit, const std::string& player, int around) {
    return read(mode, limit, player, around, true);
}

Board SqliteScoreStore::boardUnranked(GameJournal::Mode mode, int limit, const std::string& player, int around) {
    return read(mode, limit, player, around, false);
}

std::vector<ScoreCount> SqliteScoreStore::scoreCounts(GameJournal::Mode mode) {
    const Reader r(*this);
    Statement s(r.db(), sqliteText(tables::kScoreCounts).c_str());
    s.bind(1, std::string(GameJournal::modeName(mode)));
    std::vector<ScoreCount> counts;
    while (s.step()) counts.push_back({static_cast<int>(s.integer(0)), static_cast<long>(s.integer(1))});
    return counts;
}

Board SqliteScoreStore::read(GameJournal::Mode mode, int limit, const std::string& player, int around, bool ranked) {
    Reader r(*this);
    // Declared after the Reader and so destroyed before it: the statement is reset while this
    // thread still owns the connection.
    Statement s(r.db(), r.board(limit, around, ranked));
    s.bind(1, std::string(GameJournal::modeName(mode))).bind(2, player);
    std::vector<tables::BoardRow> rows;
    while (s.step())
        rows.push_back({s.integer(0) == 0,
                        {0, s.text(1), s.text(2), static_cast<int>(s.integer(3))},
                        static_cast<long>(s.integer(4)),
                        static_cast<long>(s.integer(5))});
    // With 10 players above the first neighbour and 2 tied ahead of it, that neighbour gets rank
    // 11, and a lower score right after it 12 + 1 + 1 = 14.
    Board board = tables::boardOf(std::move(rows));
    // Without counts boardOf() numbers the neighbours as if nobody were above them, so those ranks
    // are cleared. The top rows keep theirs, which need no counts.
    if (!ranked)
        for (Standing& standing : board.around) standing.rank = 0;
    return board;
}

}  // namespace lumo::server
