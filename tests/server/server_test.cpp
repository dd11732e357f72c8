// lumo-server over real HTTP on loopback, with each store: SQLite in a temporary folder and
// a database of a throw-away PostgreSQL cluster:
// replayed scores ranked, retries recorded once, every bad input answered with its 4xx and
// reason, forged journals refused, a full disk reported, and the page served with the
// right caching.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "HttpServer.h"
#include "PlayedGames.h"
#include "SqliteScoreStore.h"
#include "TopCache.h"
#ifdef LUMO_SERVER_POSTGRES
#include "PostgresCluster.h"
#include "PostgresScoreStore.h"
#endif

namespace {

using nlohmann::json;
using namespace lumo::server;
namespace fs = std::filesystem;

// Runs the real HTTP server inside the test process, once for each kind of store, and talks to it
// through a client on loopback. The fixture's start chains store, cached top, API and server
// together, and stop takes them down while the file or database stays, so a test can restart on
// the same data. Journals come from games played by the shared simple player, so the expected
// scores are known before the server replays them. The last two tests call the name checks
// directly, without a server.
const std::string kPlayerA(32, 'a');
const std::string kPlayerB(32, 'b');

// Without a name the body holds an explicit JSON null. The name is a json value rather than a
// string so that a case can also send a wrong type, such as the number 5.
std::string submissionBody(const std::string& id, const std::string& player, const std::string& journal,
                           const json& name = nullptr) {
    return json{{"submission", id}, {"player", player}, {"journal", journal}, {"name", name}}.dump();
}

enum class Kind { Sqlite, Postgres };

class ServerTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // A parameterised test's name contains a slash, as in "Name/sqlite". It becomes
        // "Name-sqlite", so the path stays one folder deep.
        for (char& c : name) c = c == '/' ? '-' : c;
        dir = fs::temp_directory_path() / ("lumo-server-test-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir / "web");
        if (GetParam() == Kind::Postgres) {
#ifdef LUMO_SERVER_POSTGRES
            // FAIL leaves SetUp before start. gtest then skips the test's body but still calls
            // TearDown, so stop has to cope with a server that was never made.
            if (!pg_test::cluster().up()) FAIL() << pg_test::cluster().why();
            // The address is kept, so a restart within the test reaches the same database, while
            // the next test gets an empty one.
            database = pg_test::cluster().freshDatabase();
#else
            GTEST_SKIP() << "built without PostgreSQL";
#endif
        }
        start();
    }
    // Opens the store for the test's parameter. Called again after stop, it finds the data
    // recorded before, because the file name and the database address do not change within a test.
    std::unique_ptr<ScoreStore> makeStore() {
#ifdef LUMO_SERVER_POSTGRES
        if (GetParam() == Kind::Postgres) return std::make_unique<PostgresScoreStore>(database);
#endif
        return std::make_unique<SqliteScoreStore>((dir / "scores.sqlite").string());
    }
    void TearDown() override {
        stop();
        fs::remove_all(dir);
    }
    // Builds the chain from the store outwards, each part made from the one before it. To start
    // again with other options or another rate, call stop first. The ASSERT inside only leaves
    // this function, not the test that called it.
    void start(HttpOptions options = {}, double submissionsPerMinute = 1000) {
        store = makeStore();
        // As the server runs: the top read through its short-lived copy.
        boards = std::make_unique<TopCache>(*store, ApiLimits{}.maxTop, std::chrono::seconds(60));
        // Replacing the limiter on a restart is possible because stop has already destroyed the
        // API that was given a pointer to it.
        perPlayer = std::make_unique<RateLimiter>(submissionsPerMinute, submissionsPerMinute);
        api = std::make_unique<ScoreApi>(*boards, ApiLimits{}, perPlayer.get(), nullptr);
        server = std::make_unique<HttpServer>(*api, StaticFiles(dir / "web"), options);
        // Binding comes before the thread starts, so the port chosen by the system is known when
        // the client is made.
        port = server->bind("127.0.0.1", 0);
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server->run(); });
        client = std::make_unique<httplib::Client>("127.0.0.1", port);
    }
    // Ends the serving thread first, since it uses the server through this object, then destroys
    // the chain from the outside in, so that no part outlives what it was built from. Calling it
    // twice or before start does nothing: the pointers are null and the thread is not joinable.
    void stop() {
        if (server) server->stop();
        if (thread.joinable()) thread.join();
        client.reset();
        server.reset();
        api.reset();
        boards.reset();
        store.reset();
    }

    httplib::Result post(const std::string& body, const char* type = "application/json") {
        return client->Post("/api/v1/scores", body, type);
    }
    // The query is the mode with its parameters, such as "bomb?limit=5". It is for requests that
    // should succeed, so tests of refused queries use the client directly.
    json board(const std::string& query) {
        auto res = client->Get(("/api/v1/leaderboards/" + query).c_str());
        EXPECT_TRUE(res);
        EXPECT_EQ(res->status, 200) << res->body;
        return json::parse(res->body);
    }

    fs::path dir;
    std::string database;
    std::unique_ptr<ScoreStore> store;
    std::unique_ptr<TopCache> boards;
    std::unique_ptr<RateLimiter> perPlayer;
    std::unique_ptr<ScoreApi> api;
    std::unique_ptr<HttpServer> server;
    std::unique_ptr<httplib::Client> client;
    std::thread thread;
    int port = 0;
};

TEST_P(ServerTest, ARetriedSubmissionIsRankedOnceAtItsReplayedScore) {
    const played::Game game = played::play(GameJournal::Mode::Bomb, 42, 40);
    ASSERT_GT(game.score, 0);
    const std::string body = submissionBody("retry-0000000001", kPlayerA, game.text(), "Ada");
    auto first = post(body);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 201) << first->body;
    EXPECT_EQ(json::parse(first->body)["score"], game.score);
    auto again = post(body);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200) << again->body;
    EXPECT_EQ(json::parse(again->body)["recorded"], "before");

    // The same id with a different journal is a conflict, not a retry. The board below shows that
    // it changed neither the score nor the name of the first submission.
    const played::Game other = played::play(GameJournal::Mode::Bomb, 43, 10);
    auto reused = post(submissionBody("retry-0000000001", kPlayerA, other.text()));
    ASSERT_TRUE(reused);
    EXPECT_EQ(reused->status, 409);

    const json top = board("bomb?limit=5");
    ASSERT_EQ(top["top"].size(), 1u);
    EXPECT_EQ(top["top"][0]["score"], game.score);
    EXPECT_EQ(top["top"][0]["name"], "Ada");
    // Each mode has its own board, so a Bomb game leaves Classic empty.
    EXPECT_TRUE(board("classic")["top"].empty());
}

TEST_P(ServerTest, APlayerSeesTheirRankWithTheScoresAroundIt) {
    // Five players with different games; the one in the middle sees two above and two below.
    std::vector<std::pair<int, std::string>> scores;
    for (int i = 0; i < 5; ++i) {
        const std::string player(32, static_cast<char>('1' + i));
        // The seed and the number of careful moves (0, 5, 10, 15, 20) both vary, to spread the
        // scores.
        const played::Game game = played::play(GameJournal::Mode::Classic, 100 + static_cast<unsigned>(i), 5 * i);
        auto res = post(submissionBody("rank-00000000000" + std::to_string(i), player, game.text()));
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 201) << res->body;
        scores.emplace_back(game.score, player);
    }
    // Sorting through the reverse iterators puts the highest score first, so index 2 is the player
    // ranked third.
    std::sort(scores.rbegin(), scores.rend());
    const std::string middle = scores[2].second;
    // The top is cut at three rows while two neighbours on each side reach all five, so the
    // neighbours cannot simply be taken from the top.
    const json reply = board("classic?limit=3&around=2&player=" + middle);
    ASSERT_EQ(reply["top"].size(), 3u);
    EXPECT_EQ(reply["top"][0]["score"], scores[0].first);
    EXPECT_EQ(reply["player"]["score"], scores[2].first);
    EXPECT_EQ(reply["player"]["rank"], 3);
    ASSERT_EQ(reply["player"]["around"].size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(reply["player"]["around"][i]["score"], scores[static_cast<std::size_t>(i)].first);
        EXPECT_EQ(reply["player"]["around"][i]["you"], i == 2);
    }
    EXPECT_EQ(reply.dump().find(middle), std::string::npos) << "a player's id is theirs alone";
    // A well-formed id that has no score is not an error: the board is answered with a null
    // player.
    EXPECT_TRUE(board("classic?player=" + std::string(32, 'f'))["player"].is_null());
}

TEST_P(ServerTest, TiedScoresShareTheBetterRankWhereverTheNeighboursBegin) {
    // Seven players, three games: one high, three tied in the middle, two tied low.
    std::vector<played::Game> games;
    for (const int careful : {60, 20, 0}) games.push_back(played::play(GameJournal::Mode::Classic, 11, careful));
    // The expected ranks below need three clearly ordered scores, so the test stops here if the
    // games do not give them.
    ASSERT_GT(games[0].score, games[1].score);
    ASSERT_GT(games[1].score, games[2].score);
    // Player n submits games[gameOf[n]]: P0 the high game, P1 to P3 the middle one, P4 and P5 the
    // low one. A rank is one more than the number of strictly better scores, which gives 1, 2, 2,
    // 2, 5, 5.
    const int gameOf[] = {0, 1, 1, 1, 2, 2};
    const auto playerNo = [](int n) { return std::string(32, static_cast<char>('1' + n)); };
    for (int n = 0; n < 6; ++n) {
        auto res = post(submissionBody("ties-00000000000" + std::to_string(n), playerNo(n), games[gameOf[n]].text(),
                                       "P" + std::to_string(n)));
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 201) << res->body;
    }
    const auto ranks = [](const json& rows) {
        std::vector<std::pair<std::string, int>> out;
        for (const json& r : rows) out.emplace_back(r["name"], r["rank"]);
        return out;
    };
    using Rows = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(ranks(board("classic?limit=5")["top"]), (Rows{{"P0", 1}, {"P1", 2}, {"P2", 2}, {"P3", 2}, {"P4", 5}}));
    struct Case {
        int player;
        int around;
        Rows rows;
    };
    // Each case lists up to `around` rows on either side of the player, fewer at the ends of the
    // board. P4 with two neighbours starts at P2, whose rank must still be 2 although P1, tied
    // with it, lies outside the rows.
    const Case cases[] = {
        {2, 1, {{"P1", 2}, {"P2", 2}, {"P3", 2}}},
        {1, 1, {{"P0", 1}, {"P1", 2}, {"P2", 2}}},
        {4, 2, {{"P2", 2}, {"P3", 2}, {"P4", 5}, {"P5", 5}}},  // the first neighbour has a tie ahead of it
        {5, 0, {{"P5", 5}}},
        {0, 3, {{"P0", 1}, {"P1", 2}, {"P2", 2}, {"P3", 2}}},
    };
    for (const Case& c : cases) {
        const json mine = board("classic?limit=1&around=" + std::to_string(c.around) + "&player=" + playerNo(c.player));
        EXPECT_EQ(ranks(mine["player"]["around"]), c.rows) << "player " << c.player;
        // The player's own row has min(player, around) rows above it. For P4 with around 2 that is
        // index 2, and for P0 with around 3 it is index 0.
        EXPECT_EQ(mine["player"]["rank"], c.rows[static_cast<std::size_t>(std::min(c.player, c.around))].second);
    }

    // This process's own better score shows at once, though the top was just read.
    auto better = post(submissionBody("ties-0000000000b", playerNo(5), games[0].text()));
    ASSERT_TRUE(better);
    ASSERT_EQ(better->status, 201) << better->body;
    // P5 now ties with P0 for first place, and both get rank 1.
    EXPECT_EQ(json::parse(better->body)["best"]["rank"], 1);
    // The better submission carried no name, yet the row still reads P5, so a null name keeps the
    // earlier one. P1 drops to 3 because two scores are now ahead of it.
    EXPECT_EQ(ranks(board("classic?limit=3")["top"]), (Rows{{"P0", 1}, {"P5", 1}, {"P1", 3}}));
    // The ranks that pass over it too, though the counts per score were just read.
    const Case after[] = {
        {5, 1, {{"P0", 1}, {"P5", 1}, {"P1", 3}}},
        {4, 1, {{"P3", 3}, {"P4", 6}}},
        {3, 2, {{"P1", 3}, {"P2", 3}, {"P3", 3}, {"P4", 6}}},
    };
    // P4 shows the shift most clearly. Five scores are now better than its own, so its rank goes
    // from 5 to 6, and as the last row it has a neighbour only above.
    for (const Case& c : after) {
        const json mine = board("classic?limit=1&around=" + std::to_string(c.around) + "&player=" + playerNo(c.player));
        EXPECT_EQ(ranks(mine["player"]["around"]), c.rows) << "player " << c.player;
    }
}

TEST_P(ServerTest, AnOlderSchemaIsBroughtUpWithTheScoresItHolds) {
    // Scores recorded before the counts per score existed: the database is taken back to
    // the first schema, and the next start brings it up and ranks them as before.
    for (int n = 0; n < 3; ++n) {
        // Players 1 and 2 submit the same game and so tie, while player 3 plays 30 careful moves
        // from the same seed.
        auto res = post(submissionBody("older-00000000000" + std::to_string(n), std::string(32, static_cast<char>('1' + n)),
                                       played::play(GameJournal::Mode::Classic, 21, n == 2 ? 30 : 0).text()));
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 201) << res->body;
    }
    // The server lets go of the database before its schema is changed underneath it.
    stop();
    // Removing the later migration records matters as much as dropping the table: they are what
    // marks the schema as already brought up.
    const std::string back = "DROP TABLE score_counts; DELETE FROM schema_migrations WHERE version > 1; ";
    if (GetParam() == Kind::Sqlite) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "scores.sqlite").c_str(), &db), SQLITE_OK);
        // In SQLite the two triggers are dropped by name. They would otherwise remain and refer to
        // a table that is gone.
        EXPECT_EQ(sqlite3_exec(db, (back + "DROP TRIGGER best_counted_insert; DROP TRIGGER best_counted_update").c_str(), nullptr,
                               nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
#ifdef LUMO_SERVER_POSTGRES
    if (GetParam() == Kind::Postgres) {
        pqxx::connection c(database);
        // CASCADE also drops the triggers that call the function, so they need no names here.
        pqxx::nontransaction(c).exec(back + "DROP FUNCTION best_counted() CASCADE");
    }
#endif
    start();
    EXPECT_EQ(store->schemaVersion(), 2);
    // The third player's longer game leads; the first two tie behind it.
    const json mine = board("classic?around=1&player=" + std::string(32, '1'));
    EXPECT_EQ(mine["player"]["rank"], 2);
    std::vector<int> ranks;
    for (const json& r : mine["player"]["around"]) ranks.push_back(r["rank"]);
    EXPECT_EQ(ranks, (std::vector<int>{1, 2, 2}));
}

TEST_P(ServerTest, BadRequestsAndForgedJournalsGetTheirReason) {
    const played::Game game = played::play(GameJournal::Mode::Classic, 7, 30);
    const std::string text = game.text();
    // Returns the journal with the first occurrence of `from` replaced. If the text is not there,
    // the check fails and replace throws, so a case cannot quietly send the untouched journal.
    const auto edited = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        const std::size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return t.replace(at, from.size(), to);
    };
    const std::string endLine = "end " + std::to_string(game.score) + "\n";
    struct Case {
        const char* what;
        std::string body;
        int status;
        // A piece of the reason the body must contain, enough to tell that the request was refused
        // for the intended fault and not for another one with the same status.
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"not JSON", "{\"submission\":", 400, "not a JSON object"},
        {"no player", json{{"submission", "abcdefghijklmnop"}, {"journal", text}}.dump(), 400, "'player'"},
        {"a short submission id", submissionBody("short", kPlayerA, text), 400, "'submission'"},
        {"a player id in capitals", submissionBody("abcdefghijklmnop", std::string(32, 'A'), text), 400, "'player'"},
        {"a name with a direction override", submissionBody("abcdefghijklmnop", kPlayerA, text, "ab\u202Ecd"), 400, "direction"},
        {"a name with a newline", submissionBody("abcdefghijklmnop", kPlayerA, text, "a\nb"), 400, "control"},
        {"a name too long", submissionBody("abcdefghijklmnop", kPlayerA, text, std::string(25, 'x')), 400, "longer than 24"},
        {"a name of spaces", submissionBody("abcdefghijklmnop", kPlayerA, text, "   "), 400, "only spaces"},
        {"a name not a string", submissionBody("abcdefghijklmnop", kPlayerA, text, 5), 400, "'name'"},
        {"a score edited", submissionBody("abcdefghijklmnop", kPlayerA, edited(endLine, "end " + std::to_string(game.score + 10) + "\n")),
         422, "claims"},
        {"a move that does not fit", submissionBody("abcdefghijklmnop", kPlayerA, edited("\nplace ", "\nplace 0 0 0\nplace ")), 422,
         "does not fit"},
        {"pieces the generator would not deal", submissionBody("abcdefghijklmnop", kPlayerA, edited("start 7 ", "start 8 ")), 422,
         "the replay refused"},
        {"a truncated journal", submissionBody("abcdefghijklmnop", kPlayerA, text.substr(0, text.size() / 2)), 422, "refused"},
        {"an unfinished game", submissionBody("abcdefghijklmnop", kPlayerA, edited(endLine, "")), 422, "not over"},
        {"another version", submissionBody("abcdefghijklmnop", kPlayerA, edited("lumo-journal 1", "lumo-journal 2")), 422,
         "version 2"},
        {"an oversized body", submissionBody("abcdefghijklmnop", kPlayerA, std::string(200 * 1024, 'x')), 413, ""},
    };
    // The cases can share one submission id because none of them is recorded.
    for (const Case& c : cases) {
        auto res = post(c.body);
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, c.status) << c.what << ": " << res->body;
        // The size limit is checked by its status alone, so that case has no reason to look for.
        if (res->status != 413) {
            EXPECT_NE(res->body.find(c.reason), std::string::npos) << c.what << ": " << res->body;
        }
    }
    // The body itself is valid, which leaves the content type as the only ground for refusal.
    auto wrongType = post(submissionBody("abcdefghijklmnop", kPlayerA, text), "text/plain");
    ASSERT_TRUE(wrongType);
    EXPECT_EQ(wrongType->status, 415);
    // An unknown mode, a limit below and one above the accepted range, a count that is no number,
    // and a malformed player id must all be the client's error, never a 5xx.
    for (const char* query : {"arcade", "classic?limit=0", "classic?limit=1000", "classic?around=x", "classic?player=zz"}) {
        auto res = client->Get((std::string("/api/v1/leaderboards/") + query).c_str());
        ASSERT_TRUE(res);
        EXPECT_GE(res->status, 400) << query;
        EXPECT_LT(res->status, 500) << query;
    }
    EXPECT_TRUE(board("classic")["top"].empty()) << "nothing refused may reach the board";
}

TEST_P(ServerTest, SubmissionsBeyondAPlayersRateAreRefused) {
    stop();
    // Restarts with room for two submissions a minute instead of the usual 1000.
    start({}, 2);
    for (int i = 0; i < 3; ++i) {
        const played::Game game = played::play(GameJournal::Mode::Classic, 200 + static_cast<unsigned>(i), 0);
        // Each has a new id and a new game, so the third is refused for its rate and cannot pass
        // as a retry.
        auto res = post(submissionBody("rate-00000000000" + std::to_string(i), kPlayerB, game.text()));
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, i < 2 ? 201 : 429) << i << ": " << res->body;
    }
}

TEST_P(ServerTest, CrossOriginCallsAreClosedUnlessOneOriginIsAllowed) {
    httplib::Headers from{{"Origin", "https://elsewhere.example"}};
    // The request is still answered. Leaving out the header is what makes a browser keep the reply
    // from the other site's page.
    auto closed = client->Get("/api/v1/leaderboards/classic", from);
    ASSERT_TRUE(closed);
    EXPECT_FALSE(closed->has_header("Access-Control-Allow-Origin"));
    stop();
    HttpOptions open;
    open.allowOrigin = "https://elsewhere.example";
    start(open);
    auto allowed = client->Get("/api/v1/leaderboards/classic", from);
    ASSERT_TRUE(allowed);
    EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), "https://elsewhere.example");
    // The allowed origin is compared with the caller's, not sent to everyone.
    auto other = client->Get("/api/v1/leaderboards/classic", {{"Origin", "https://third.example"}});
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
}

TEST_P(ServerTest, AFullDiskIsReportedAndTheBoardStillAnswers) {
    // SQLite: the file may not grow past the pages it has. PostgreSQL: the submissions move
    // to a tablespace on a tmpfs of a few pages. Either way submissions fill the free space,
    // then the first that needs a new page finds the disk full.
    if (auto* sqlite = dynamic_cast<SqliteScoreStore*>(store.get())) sqlite->limitPagesForTests();
#ifdef LUMO_SERVER_POSTGRES
    if (GetParam() == Kind::Postgres) {
        pqxx::connection c(database);
        if (pg_test::cluster().tinyTablespace()) {
            // Only the submissions table moves to the small disk; the rest of the database keeps
            // its space.
            pqxx::nontransaction(c).exec("ALTER TABLE submissions SET TABLESPACE tiny");
            ::testing::Test::RecordProperty("full_disk", "a tablespace on a tmpfs of 64 KB");
        } else {
            // Without the right to mount, the database is made to answer as it does on a
            // full disk (SQLSTATE 53100) once a few submissions are in: this holds the
            // server's side (507, nothing half recorded, reads go on), not the database's.
            ::testing::Test::RecordProperty("full_disk", "PostgreSQL's disk-full error raised by a trigger");
            // The trigger counts the rows before each insert, so five submissions go in and the
            // sixth raises the error.
            pqxx::nontransaction(c).exec(R"(
                CREATE FUNCTION lumo_disk_full() RETURNS trigger LANGUAGE plpgsql AS $$
                BEGIN
                  IF (SELECT COUNT(*) FROM submissions) >= 5 THEN
                    RAISE EXCEPTION 'could not extend file: No space left on device' USING ERRCODE = 'disk_full';
                  END IF;
                  RETURN NEW;
                END $$;
                CREATE TRIGGER lumo_disk_full BEFORE INSERT ON submissions FOR EACH ROW EXECUTE FUNCTION lumo_disk_full();)");
        }
    }
#endif
    int accepted = 0;
    int status = 201;
    std::string body;
    // Stops at the first answer other than 201, which the checks below expect to be the full disk.
    // The bound of 64 ends the loop if the disk never fills.
    for (unsigned i = 0; i < 64 && status == 201; ++i) {
        const played::Game game = played::play(GameJournal::Mode::Classic, 300 + i, 60);
        // Ids differ for each game, but the players repeat after 16: submission 17 belongs to the
        // same player as submission 1.
        auto res = post(submissionBody("full-" + std::to_string(1000000000000 + i), std::string(31, 'c') + "0123456789abcdef"[i % 16],
                                       game.text()));
        ASSERT_TRUE(res);
        status = res->status;
        body = res->body;
        accepted += status == 201;
    }
    EXPECT_EQ(status, 507) << body;
    EXPECT_NE(body.find("disk is full"), std::string::npos) << body;
    // The board has one row per player, so 5 accepted games give 5 rows and 20 would give 16.
    EXPECT_EQ(board("classic?limit=100")["top"].size(), static_cast<std::size_t>(std::min(accepted, 16)))
        << "what was accepted is there; what was refused is not";
}

TEST_P(ServerTest, ThePageIsServedWithCachingByName) {
    const fs::path web = dir / "web";
    std::ofstream(web / "index.html") << "<!doctype html>";
    std::ofstream(web / "sw.js") << "self";
    std::ofstream(web / "lumo.3f9a2c1b7e.wasm") << "wasm";
    std::ofstream(web / "lumo.js") << "plain";
    // A compressed copy beside the plain file, with different content so that the body shows which
    // of the two was sent.
    std::ofstream(web / "lumo.js.br") << "brotli";
    std::ofstream(dir / "secret.txt") << "outside";
    fs::create_directories(web / "res");
    std::ofstream(web / "res" / "tile.png") << "png";
    // Both links sit inside the served folder but lead out of it, so following either would expose
    // the file outside.
    fs::create_symlink("../secret.txt", web / "out.txt");
    fs::create_directory_symlink("..", web / "up");
    struct Case {
        const char* path;
        const char* encoding;
        int status;
        const char* cache;
        const char* body;
    };
    const Case cases[] = {
        {"/", "", 200, "no-cache", "<!doctype html>"},
        {"/sw.js", "gzip, br", 200, "no-cache", "self"},
        {"/lumo.3f9a2c1b7e.wasm", "", 200, "public, max-age=31536000, immutable", "wasm"},
        {"/lumo.js", "gzip, br", 200, "no-cache", "brotli"},
        {"/lumo.js", "gzip", 200, "no-cache", "plain"},
        {"/../secret.txt", "", 404, "", ""},
        {"/%2e%2e/secret.txt", "", 404, "", ""},
        {"/.hidden", "", 404, "", ""},
        {"/res/tile.png", "", 200, "no-cache", "png"},
        {"/out.txt", "", 404, "", ""},
        {"/up/secret.txt", "", 404, "", ""},
    };
    for (const Case& c : cases) {
        httplib::Headers headers;
        // An empty encoding in a case means that the header is not sent at all.
        if (*c.encoding != 0) headers.emplace("Accept-Encoding", c.encoding);
        auto res = client->Get(c.path, headers);
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.path;
        if (c.status != 200) continue;
        EXPECT_EQ(res->get_header_value("Cache-Control"), c.cache) << c.path;
        EXPECT_EQ(res->body, c.body) << c.path;
        // Asks again with the ETag just received and the same encoding, since the compressed and
        // the plain copy are different bodies. An unchanged file must then come back as 304.
        auto again = client->Get(c.path, {{"If-None-Match", res->get_header_value("ETag")}, {"Accept-Encoding", c.encoding}});
        ASSERT_TRUE(again);
        EXPECT_EQ(again->status, 304) << c.path;
    }

    // The folder is held from the start, as a server that gave up root holds a page it may
    // no longer reach by name.
    fs::rename(web, dir / "moved");
    // The old path no longer exists, so a server that looked the folder up by name for each
    // request would not find the tile.
    auto moved = client->Get("/res/tile.png");
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->status, 200);
    EXPECT_EQ(moved->body, "png");
}

// The names given here end up in the test names, and through SetUp in the folder names too. A
// build without PostgreSQL still lists its tests, but skips them.
INSTANTIATE_TEST_SUITE_P(Stores, ServerTest, ::testing::Values(Kind::Sqlite, Kind::Postgres),
                         [](const auto& info) { return info.param == Kind::Sqlite ? "sqlite" : "postgresql"; });

TEST(DisplayNames, PrintableNamesPass) {
    // Accents, other scripts, emoji and a space between letters are all acceptable.
    for (const char* name : {"Ada", "Zoë K.", "名前", "🙂 smile", "a b"}) EXPECT_FALSE(displayNameProblem(name)) << name;
    // In order: a byte that is not UTF-8, an overlong encoding, a zero-width space, a direction
    // isolate, a byte order mark and a leading space.
    for (const char* name : {"\xff", "\xc0\xaf", "a\u200Bb", "a\u2066b", "\xef\xbb\xbfx", " lead"})
        EXPECT_TRUE(displayNameProblem(name)) << name;
}

TEST(FileNames, AContentHashMakesAFileImmutable) {
    // The hash may follow a dot, a hyphen or an underscore, and 8 or 12 hexadecimal digits both
    // count.
    for (const char* name : {"lumo.3f9a2c1b.wasm", "lumo-3f9a2c1b7e6d.js", "app_0123abcd.css"}) EXPECT_TRUE(nameCarriesHash(name)) << name;
    // The near misses matter most, because a wrong match would let browsers keep a changing file
    // for a year: a hash with no name before it, one of only seven digits, and one with no
    // extension after it.
    for (const char* name : {"index.html", "sw.js", "lumo-sans.woff2", "3f9a2c1b.js", "lumo.3f9a2c1.wasm", "lumo.deadbeef"})
        EXPECT_FALSE(nameCarriesHash(name)) << name;
}

}  // namespace
