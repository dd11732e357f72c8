#include "PostgresScoreStore.h"

#include <pqxx/pqxx>

#include <algorithm>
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
                                 received TIMESTAMPTZ NOT NULL DEFAULT now());
       CREATE TABLE best (mode TEXT NOT NULL, player TEXT NOT NULL, score INTEGER NOT NULL,
                          submission TEXT NOT NULL, PRIMARY KEY (mode, player));
       CREATE INDEX best_by_score ON best (mode, score DESC, player);)",
    // How many players hold each score: a rank sums the scores above instead of counting
    // the players above. A new best only rises, so each transaction locks its old score's
    // row before its new one's, always in the same order: no deadlock between two.
    R"(CREATE TABLE score_counts (mode TEXT NOT NULL, score INTEGER NOT NULL, players INTEGER NOT NULL,
                                 PRIMARY KEY (mode, score));
       INSERT INTO score_counts (mode, score, players) SELECT mode, score, COUNT(*) FROM best GROUP BY mode, score;
       CREATE FUNCTION best_counted() RETURNS trigger LANGUAGE plpgsql AS $$
       BEGIN
         IF TG_OP = 'UPDATE' THEN
           UPDATE score_counts SET players = players - 1 WHERE mode = OLD.mode AND score = OLD.score;
         END IF;
         INSERT INTO score_counts (mode, score, players) VALUES (NEW.mode, NEW.score, 1)
           ON CONFLICT (mode, score) DO UPDATE SET players = score_counts.players + 1;
         RETURN NULL;
       END $$;
       CREATE TRIGGER best_counted AFTER INSERT OR UPDATE OF score ON best FOR EACH ROW EXECUTE FUNCTION best_counted();)",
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
    c.prepare("insert", tables::kInsertSubmission);
    c.prepare("stored", tables::kStoredSubmission);
    c.prepare("name", tables::kKeepName);
    c.prepare("best", tables::kKeepBest);
    c.prepare("counts", tables::kScoreCounts);
    c.prepare("version", "SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
}

class PostgresWriter final : public tables::SubmissionWriter {
public:
    explicit PostgresWriter(pqxx::work& w) : w_(w) {}
    bool insertSubmission(const Submission& s) override {
        return w_.exec_prepared("insert", s.id, s.player, std::string(GameJournal::modeName(s.mode)), s.score, s.placements, s.journal)
                   .affected_rows() > 0;
    }
    Stored storedSubmission(const std::string& id) override {
        const pqxx::row known = w_.exec_prepared1("stored", id);
        return {known[0].as<std::string>(), known[1].as<std::string>()};
    }
    void keepName(const Submission& s) override { w_.exec_prepared("name", s.player, s.name); }
    void keepBest(const Submission& s) override {
        w_.exec_prepared("best", std::string(GameJournal::modeName(s.mode)), s.player, s.score, s.id);
    }

private:
    pqxx::work& w_;
};

}  // namespace

/// A connection of the pool for as long as it lives; one that broke is not given back. With
/// as many connections as the server has threads, a request waits only when the pool is
/// smaller than its callers.
class PostgresScoreStore::Lease {
public:
    explicit Lease(PostgresScoreStore& store) : store_(store) {
        std::unique_lock lock(store.mutex_);
        store.returned_.wait(lock, [&] { return !store.idle_.empty() || store.open_ < store.connections_; });
        if (!store.idle_.empty()) {
            connection_ = std::move(store.idle_.back());
            store.idle_.pop_back();
        }
        ++store.open_;
        if (connection_ && connection_->is_open()) return;
        lock.unlock();
        try {
            connection_ = store.connect();
        } catch (...) {
            connection_.reset();
            giveBack();
            throw;
        }
    }
    ~Lease() { giveBack(); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    pqxx::connection& operator*() { return *connection_; }
    /// The connection failed mid-request: do not reuse it.
    void drop() { connection_.reset(); }

private:
    void giveBack() {
        {
            const std::lock_guard lock(store_.mutex_);
            --store_.open_;
            if (connection_ && connection_->is_open()) store_.idle_.push_back(std::move(connection_));
        }
        store_.returned_.notify_one();
    }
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

PostgresScoreStore::PostgresScoreStore(std::string uri, int connections)
    : uri_(std::move(uri)), connections_(std::max(1, connections)) {
    guarded([this] { migrate(); });
}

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
            PostgresWriter writer(w);
            const Recorded recorded = tables::record(writer, s);
            if (recorded == Recorded::New) w.commit();
            return recorded;
        });
    });
}

Board PostgresScoreStore::board(GameJournal::Mode mode, int limit, const std::string& player, int around) {
    return read(mode, limit, player, around, true);
}

Board PostgresScoreStore::boardUnranked(GameJournal::Mode mode, int limit, const std::string& player, int around) {
    return read(mode, limit, player, around, false);
}

std::vector<ScoreCount> PostgresScoreStore::scoreCounts(GameJournal::Mode mode) {
    return guarded([&] {
        return onConnection<PostgresScoreStore, Lease>(*this, [&](pqxx::connection& c) {
            pqxx::nontransaction n(c);
            std::vector<ScoreCount> counts;
            for (const pqxx::row& r : n.exec_prepared("counts", std::string(GameJournal::modeName(mode))))
                counts.push_back({r[0].as<int>(), r[1].as<long>()});
            return counts;
        });
    });
}

Board PostgresScoreStore::read(GameJournal::Mode mode, int limit, const std::string& player, int around, bool ranked) {
    return guarded([&] {
        return onConnection<PostgresScoreStore, Lease>(*this, [&](pqxx::connection& c) {
            // One statement sees one snapshot: no transaction around it, one round trip.
            // One statement per pair of counts, prepared on first use by each connection.
            const std::string name =
                std::string(ranked ? "board_" : "unranked_") + std::to_string(limit) + "_" + std::to_string(around);
            c.prepare(name, tables::boardStatement(limit, around, ranked));
            pqxx::nontransaction n(c);
            std::vector<tables::BoardRow> rows;
            for (const pqxx::row& r : n.exec_prepared(name, std::string(GameJournal::modeName(mode)), player))
                rows.push_back({r[0].as<int>() == 0,
                                {0, r[1].as<std::string>(), r[2].as<std::string>(), r[3].as<int>()},
                                r[4].as<long>(),
                                r[5].as<long>()});
            Board board = tables::boardOf(std::move(rows));
            if (!ranked)
                for (Standing& standing : board.around) standing.rank = 0;
            return board;
        });
    });
}

}  // namespace lumo::server
