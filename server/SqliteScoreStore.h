#pragma once
// The embedded store: one SQLite file in the server's data folder, in WAL mode with full
// syncs, so an answer of "accepted" means the submission is on the disk. One writer thread
// commits the submissions that wait in one transaction (one sync for all of them); reads
// run on a pool of connections of their own, beside the writer, as WAL allows.
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "ScoreStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace lumo::server {

class SqliteScoreStore final : public ScoreStore {
public:
    /// Opens or creates `file` and brings its schema up to date; throws StoreError.
    explicit SqliteScoreStore(const std::string& file);
    ~SqliteScoreStore() override;
    SqliteScoreStore(const SqliteScoreStore&) = delete;
    SqliteScoreStore& operator=(const SqliteScoreStore&) = delete;

    Recorded record(const Submission& s) override;
    Board board(GameJournal::Mode mode, int limit, const std::string& player, int around) override;
    Board boardUnranked(GameJournal::Mode mode, int limit, const std::string& player, int around) override;
    std::vector<ScoreCount> scoreCounts(GameJournal::Mode mode) override;
    int schemaVersion() override;
    /// The file may not grow any more: what needs a new page fails as on a full disk.
    void limitPagesForTests();

private:
    class Reader;
    struct ReadConnection {
        sqlite3* db = nullptr;
        std::map<std::tuple<int, int, bool>, sqlite3_stmt*> boards;  ///< by top limit, neighbours, ranked
    };
    struct Pending {
        Submission submission;
        std::promise<Recorded> done;
    };
    void migrate();
    Board read(GameJournal::Mode mode, int limit, const std::string& player, int around, bool ranked);
    void writeLoop();
    void commit(std::vector<Pending>& batch);
    sqlite3* openConnection();

    std::string file_;
    sqlite3* writer_ = nullptr;
    std::mutex writeMutex_;
    std::condition_variable wake_;
    std::deque<Pending> waiting_;
    bool closing_ = false;
    std::thread writeThread_;
    std::mutex readersMutex_;
    std::vector<ReadConnection> idleReaders_;
};

}  // namespace lumo::server
