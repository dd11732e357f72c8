#include "PostgresScoreStore.h"

#include <pqxx/pqxx>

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
                                 received TIMESTAMPTZ NOT NULL DEFAULT now());
       CREATE TABLE best (mode TEXT NOT NULL, player TEXT NOT NULL, score INTEGER NOT NULL,
                          submission TEXT NOT NULL, PRIMARY KEY (mode, player));
       CREATE INDEX best_by_score ON best (mode, score DESC, player);)",
};
constexpr long kMigrationLock = 0x6c756d6f;  // "lumo"

/// Runs `work`, turning the library's failures into StoreError.
template <class Work>
auto guarded(Work&& work) -> decltype(work()) {
    try {
        return work();
    } catch (const StoreError&) {
        throw;
    } catch (const pqxx::sql_error& e) {
        // Class 53: out of resources; 53100 is a full disk.
        throw StoreError(e.what(), e.sqlstate() == "53100");
    } catch (const std::exception& e) {
        throw StoreError(e.what(), false);
    }
}

void prepare(pqxx::connection& c) {
    c.prepare("known", "SELECT player, journal FROM submissions WHERE id = $1");
    c.prepare("insert", "INSERT INTO submissions (id, player, mode, score, placements, journal) VALUES ($1, $2, $3, $4, $5, $6) "
                        "ON CONFLICT (id) DO NOTHING");
    c.prepare("name", "INSERT INTO players (player, name) VALUES ($1, $2) ON CONFLICT (player) DO UPDATE SET "
                      "name = excluded.name WHERE excluded.name <> ''");
    c.prepare("best", "INSERT INTO best (mode, player, score, submission) VALUES ($1, $2, $3, $4) ON CONFLICT (mode, player) "
                      "DO UPDATE SET score = excluded.score, submission = excluded.submission WHERE excluded.score > best.score");
    c.prepare("top", "SELECT b.player, COALESCE(p.name, ''), b.score FROM best b LEFT JOIN players p ON p.player = b.player "
                     "WHERE b.mode = $1 ORDER BY b.score DESC, b.player LIMIT $2");
    c.prepare("mine", "SELECT score FROM best WHERE mode = $1 AND player = $2");
    c.prepare("above", "SELECT b.player, COALESCE(p.name, ''), b.score FROM best b LEFT JOIN players p ON p.player = b.player "
                       "WHERE b.mode = $1 AND (b.score > $2 OR (b.score = $2 AND b.player < $3)) "
                       "ORDER BY b.score ASC, b.player DESC LIMIT $4");
    c.prepare("row", "SELECT b.player, COALESCE(p.name, ''), b.score FROM best b LEFT JOIN players p ON p.player = b.player "
                     "WHERE b.mode = $1 AND b.player = $2");
    c.prepare("below", "SELECT b.player, COALESCE(p.name, ''), b.score FROM best b LEFT JOIN players p ON p.player = b.player "
                       "WHERE b.mode = $1 AND (b.score < $2 OR (b.score = $2 AND b.player > $3)) "
                       "ORDER BY b.score DESC, b.player LIMIT $4");
    c.prepare("better", "SELECT COUNT(*) FROM best WHERE mode = $1 AND score > $2");
    c.prepare("tied", "SELECT COUNT(*) FROM best WHERE mode = $1 AND score = $2 AND player < $3");
    c.prepare("version", "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
}

Standing standingOf(const pqxx::row& r) { return {0, r[0].as<std::string>(), r[1].as<std::string>(), r[2].as<int>()}; }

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

/// A connection of the pool for as long as it lives; one that broke is not given back.
class PostgresScoreStore::Lease {
public:
    explicit Lease(PostgresScoreStore& store) : store_(store) {
        {
            const std::lock_guard lock(store.mutex_);
            if (!store.idle_.empty()) {
                connection_ = std::move(store.idle_.back());
                store.idle_.pop_back();
            }
        }
        if (!connection_ || !connection_->is_open()) connection_ = store.connect();
    }
    ~Lease() {
        if (!connection_ || !connection_->is_open()) return;
        const std::lock_guard lock(store_.mutex_);
        store_.idle_.push_back(std::move(connection_));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    pqxx::connection& operator*() { return *connection_; }
    /// The connection failed mid-request: do not reuse it.
    void drop() { connection_.reset(); }

private:
    PostgresScoreStore& store_;
    std::unique_ptr<pqxx::connection> connection_;
};

namespace {
/// Runs `work` on a pooled connection. A pooled connection may have broken while it was idle
/// (the database restarted): then nothing of `work` was done, and it runs once more on a new one.
template <class Store, class Lease, class Work>
auto onConnection(Store& store, Work&& work) {
    for (int attempt = 0;; ++attempt) {
        Lease c(store);
        try {
            return work(*c);
        } catch (const pqxx::in_doubt_error&) {
            // The commit may or may not have landed: the client's retry tells (its id is the key).
            c.drop();
            throw;
        } catch (const pqxx::sql_error&) {
            throw;  // the database answered: nothing to do with the connection
        } catch (const pqxx::failure&) {
            // Lost, or found lost when a transaction began on it ("not connected"): the
            // database went away, and the idle connections with it.
            c.drop();
            store.dropIdle();
            if (attempt > 0) throw;
        }
    }
}
}  // namespace

PostgresScoreStore::PostgresScoreStore(std::string uri) : uri_(std::move(uri)) { guarded([this] { migrate(); }); }

PostgresScoreStore::~PostgresScoreStore() = default;

void PostgresScoreStore::dropIdle() {
    const std::lock_guard lock(mutex_);
    idle_.clear();
}

std::unique_ptr<pqxx::connection> PostgresScoreStore::connect() {
    return guarded([this] {
        auto c = std::make_unique<pqxx::connection>(uri_);
        pqxx::nontransaction(*c).exec("SET synchronous_commit = on");
        prepare(*c);
        return c;
    });
}

void PostgresScoreStore::migrate() {
    pqxx::connection c(uri_);
    pqxx::work w(c);
    w.exec("SELECT pg_advisory_xact_lock(" + std::to_string(kMigrationLock) + ")");
    w.exec("CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied TIMESTAMPTZ NOT NULL DEFAULT now())");
    const long version = w.exec1("SELECT COALESCE(MAX(version), 0) FROM schema_migrations")[0].as<long>();
    if (version > static_cast<long>(kMigrations.size()))
        throw StoreError("the database is at schema " + std::to_string(version) + ", newer than this server", false);
    for (auto v = static_cast<std::size_t>(version); v < kMigrations.size(); ++v) {
        w.exec(kMigrations[v]);
        w.exec_params("INSERT INTO schema_migrations (version) VALUES ($1)", static_cast<long>(v + 1));
    }
    w.commit();
}

int PostgresScoreStore::schemaVersion() {
    return guarded([this] {
        return onConnection<PostgresScoreStore, Lease>(*this, [](pqxx::connection& c) {
            pqxx::nontransaction n(c);
            return n.exec_prepared1("version")[0].as<int>();
        });
    });
}

Recorded PostgresScoreStore::record(const Submission& s) {
    return guarded([&] {
        return onConnection<PostgresScoreStore, Lease>(*this, [&](pqxx::connection& c) {
            pqxx::work w(c);
            const std::string mode = GameJournal::modeName(s.mode);
            const pqxx::result inserted = w.exec_prepared("insert", s.id, s.player, mode, s.score, s.placements, s.journal);
            if (inserted.affected_rows() == 0) {
                const pqxx::row known = w.exec_prepared1("known", s.id);
                const bool same = known[0].as<std::string>() == s.player && known[1].as<std::string>() == s.journal;
                return same ? Recorded::Again : Recorded::Conflict;
            }
            w.exec_prepared("name", s.player, s.name);
            w.exec_prepared("best", mode, s.player, s.score, s.id);
            w.commit();
            return Recorded::New;
        });
    });
}

std::vector<Standing> PostgresScoreStore::top(GameJournal::Mode mode, int limit) {
    return guarded([&] {
        return onConnection<PostgresScoreStore, Lease>(*this, [&](pqxx::connection& c) {
            pqxx::read_transaction r(c);
            std::vector<Standing> rows;
            for (const pqxx::row& row : r.exec_prepared("top", std::string(GameJournal::modeName(mode)), limit))
                rows.push_back(standingOf(row));
            rank(rows, 1, 0);
            return rows;
        });
    });
}

std::vector<Standing> PostgresScoreStore::around(GameJournal::Mode mode, const std::string& player, int around) {
    return guarded([&] {
        return onConnection<PostgresScoreStore, Lease>(*this, [&](pqxx::connection& c) {
            pqxx::read_transaction r(c);
            const std::string m = GameJournal::modeName(mode);
            const pqxx::result mine = r.exec_prepared("mine", m, player);
            if (mine.empty()) return std::vector<Standing>{};
            const int score = mine[0][0].as<int>();
            std::vector<Standing> rows;
            for (const pqxx::row& row : r.exec_prepared("above", m, score, player, around)) rows.push_back(standingOf(row));
            std::reverse(rows.begin(), rows.end());
            for (const pqxx::row& row : r.exec_prepared("row", m, player)) rows.push_back(standingOf(row));
            for (const pqxx::row& row : r.exec_prepared("below", m, score, player, around)) rows.push_back(standingOf(row));
            const long above = r.exec_prepared1("better", m, rows.front().score)[0].as<long>();
            const long tied = r.exec_prepared1("tied", m, rows.front().score, rows.front().player)[0].as<long>();
            rank(rows, above + 1, above + tied);
            return rows;
        });
    });
}

}  // namespace lumo::server
