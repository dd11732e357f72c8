#pragma once
// The store on a PostgreSQL server, for several stateless server processes on several
// machines. Each request takes a connection of a pool as large as the server's threads; a
// connection that broke (the database restarted) is dropped and the next request opens a
// new one. Migrations run
// under an advisory lock, so processes that start together bring the schema up once.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <pqxx/connection>

#include "ScoreStore.h"

namespace lumo::server {

class PostgresScoreStore final : public ScoreStore {
public:
    /// `uri`: a libpq connection string (postgresql://user@host/db); at most `connections`
    /// open at once. Throws StoreError.
    explicit PostgresScoreStore(std::string uri, int connections = 8);
    ~PostgresScoreStore() override;
    PostgresScoreStore(const PostgresScoreStore&) = delete;
    PostgresScoreStore& operator=(const PostgresScoreStore&) = delete;

    Recorded record(const Submission& s) override;
    Board board(GameJournal::Mode mode, int limit, const std::string& player, int around) override;
    Board boardUnranked(GameJournal::Mode mode, int limit, const std::string& player, int around) override;
    std::vector<ScoreCount> scoreCounts(GameJournal::Mode mode) override;
    int schemaVersion() override;

    class Lease;
    /// Forgets the idle connections: the database restarted.
    void dropIdle();

private:
    std::unique_ptr<pqxx::connection> connect();
    void migrate();
    Board read(GameJournal::Mode mode, int limit, const std::string& player, int around, bool ranked);

    std::string uri_;
    int connections_;
    std::mutex mutex_;
    std::condition_variable returned_;
    int open_ = 0;  ///< leased now
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
};

}  // namespace lumo::server
