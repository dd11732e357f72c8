#pragma once
// The store on a PostgreSQL server, for several stateless server processes on several
// machines. Each request takes a connection of a small pool; a connection that broke (the
// database restarted) is dropped and the next request opens a new one. Migrations run
// under an advisory lock, so processes that start together bring the schema up once.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <pqxx/connection>

#include "ScoreStore.h"

namespace lumo::server {

class PostgresScoreStore final : public ScoreStore {
public:
    /// `uri`: a libpq connection string (postgresql://user@host/db). Throws StoreError.
    explicit PostgresScoreStore(std::string uri);
    ~PostgresScoreStore() override;
    PostgresScoreStore(const PostgresScoreStore&) = delete;
    PostgresScoreStore& operator=(const PostgresScoreStore&) = delete;

    Recorded record(const Submission& s) override;
    std::vector<Standing> top(GameJournal::Mode mode, int limit) override;
    std::vector<Standing> around(GameJournal::Mode mode, const std::string& player, int around) override;
    int schemaVersion() override;

    class Lease;
    /// Forgets the idle connections: the database restarted.
    void dropIdle();

private:
    std::unique_ptr<pqxx::connection> connect();
    void migrate();

    std::string uri_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
};

}  // namespace lumo::server
