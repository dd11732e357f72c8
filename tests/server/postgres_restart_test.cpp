// PostgreSQL restarted under load: clients keep submitting while the database goes down
// and comes back. A submission answered as recorded is never lost, an answer of 503 says
// that nothing was recorded, and every client's retry lands exactly once.
#ifdef LUMO_SERVER_POSTGRES
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "HttpServer.h"
#include "PlayedGames.h"
#include "PostgresCluster.h"
#include "PostgresScoreStore.h"

namespace {

using namespace lumo::server;
using nlohmann::json;

// Runs the HTTP server on a thread of its own over a PostgreSQL store, while four client threads
// each send 30 submissions and the main thread restarts the cluster twice. A client repeats a
// submission through the 503 answers until it is accepted, then sends it once more to see it
// recognised. When the clients are done, the rows on the board are counted against the submissions
// sent.
TEST(PostgresRestart, NoRecordedSubmissionIsLostAndRetriesLandOnce) {
    pg_test::Cluster& cluster = pg_test::cluster();
    ASSERT_TRUE(cluster.up()) << cluster.why();
    // Fewer connections than clients: requests wait for one, and broken ones are replaced.
    PostgresScoreStore store(cluster.freshDatabase(), 2);
    // Set far above the load, because a 429 to one of the many retries would count as a failure
    // below.
    RateLimiter unlimited(1e9, 1e9);
    ScoreApi api(store, ApiLimits{}, &unlimited, nullptr);
    HttpServer server(api, std::nullopt, HttpOptions{});
    const int port = server.bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.run(); });

    std::vector<std::string> journals;
    for (unsigned seed = 1; seed <= 4; ++seed) journals.push_back(played::play(GameJournal::Mode::Bomb, seed, 30).text());
    constexpr int kClients = 4;
    constexpr int kEach = 30;
    std::atomic<int> unavailable{0};
    std::atomic<int> firstAnswersRecorded{0};
    std::atomic<bool> failed{false};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            for (int n = 0; n < kEach; ++n) {
                char player[33];
                // Gives each submission a player of its own: client 2 with n = 5 is number 65, or
                // 30 zeros and "41" in hexadecimal. The board keeps one best per player, so its
                // rows can then be counted as submissions.
                std::snprintf(player, sizeof player, "%032x", static_cast<unsigned>(c * kEach + n));
                const json body = {{"submission", "restart-" + std::to_string(c) + "-" + std::to_string(n) + "-000000"},
                                   {"player", player},
                                   {"journal", journals[static_cast<std::size_t>(n) % journals.size()]}};
                bool recordedOnce = false;
                // With 25 ms after each 503, the 400 attempts bridge at least 10 seconds without a
                // database.
                for (int attempt = 0; attempt < 400; ++attempt) {
                    auto res = client.Post("/api/v1/scores", body.dump(), "application/json");
                    if (res && res->status == 503) {
                        ++unavailable;
                        std::this_thread::sleep_for(std::chrono::milliseconds(25));
                        continue;
                    }
                    // No answer at all is a failure too: only the database restarts, the HTTP
                    // server keeps running.
                    if (!res || (res->status != 201 && res->status != 200)) {
                        failed = true;
                        break;
                    }
                    // A first answer of "before" is right too: the commit landed as the connection broke.
                    if (res->status == 201) ++firstAnswersRecorded;
                    if (recordedOnce) {
                        if (res->status != 200) failed = true;
                        break;
                    }
                    recordedOnce = true;  // ask once more: it must say "before"
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(cluster.restart());
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(cluster.restart());
    for (std::thread& t : clients) t.join();
    EXPECT_FALSE(failed) << "a submission was answered other than recorded, recorded before or unavailable, "
                            "or its second answer was not 'recorded before'";
    // This can be below 120, since a commit whose answer was lost shows up as 200 on the retry.
    EXPECT_LE(firstAnswersRecorded, kClients * kEach) << "a submission answered as recorded twice";
    // The serving thread ends when run returns, so stop has to come before the join.
    server.stop();
    serving.join();
    try {
        // The limit of 1000 is well above 120, so surplus rows would show as well.
        const std::vector<Standing> all = store.board(GameJournal::Mode::Bomb, 1000, "", 0).top;
        EXPECT_EQ(all.size(), static_cast<std::size_t>(kClients * kEach)) << "every recorded submission, once";
    } catch (const StoreError& e) {
        ADD_FAILURE() << "the board after the restarts: " << e.what();
    }
    RecordProperty("unavailableAnswers", unavailable.load());
}

}  // namespace
#endif
