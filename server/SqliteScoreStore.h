#pragma once
// The embedded store: one SQLite file in the server's data folder, in WAL mode with full
// syncs, so an answer of "accepted" means the submission is on the disk.
#include <memory>
#include <mutex>
#include <string>

#include "ScoreStore.h"

struct sqlite3;

namespace lumo::server {

class SqliteScoreStore final : public ScoreStore {
public:
    /// Opens or creates `file` and brings its schema up to date; throws StoreError.
    explicit SqliteScoreStore(const std::string& file);
    ~SqliteScoreStore() override;
    SqliteScoreStore(const SqliteScoreStore&) = delete;
    SqliteScoreStore& operator=(const SqliteScoreStore&) = delete;

    Recorded record(const Submission& s) override;
    std::vector<Standing> top(GameJournal::Mode mode, int limit) override;
    std::vector<Standing> around(GameJournal::Mode mode, const std::string& player, int around) override;
    int schemaVersion() override;
    /// The file may not grow any more: what needs a new page fails as on a full disk.
    void limitPagesForTests();

private:
    class Statement;
    void migrate();
    void exec(const char* sql);
    [[noreturn]] void fail(const std::string& what, int code);

    sqlite3* db_ = nullptr;
    std::mutex mutex_;  // one connection: SQLite serialises its writers anyway
};

}  // namespace lumo::server
