// The desktop's global leaderboards end to end: the real Java side sends the best game's
// journal to a real lumo-server started by the test, keeps it while the server cannot be
// reached, and the leaderboards overlay shows what the server ranked.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "../server/PlayedGames.h"
#include "JniGameFixture.h"
#include "core/GameConfig.h"
#include "java_frame_pump.h"
#include "online_store_natives.h"

extern char** environ;

#ifdef LUMO_SERVER_BINARY
namespace {

namespace fs = std::filesystem;

/// lumo-server on a fresh data folder and a free port; stopped with the object.
class ServerProcess {
public:
    explicit ServerProcess(const fs::path& data) {
        int ends[2];
        if (pipe(ends) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        std::vector<std::string> args = {LUMO_SERVER_BINARY, "--data", (data / "scores").string(), "--port",
                                         "0"};
        if (geteuid() == 0) {
            args.insert(args.end(), {"--user", "nobody"});
        }
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, LUMO_SERVER_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        std::string output;
        const std::regex listening("listening on http://127\\.0\\.0\\.1:([0-9]+)/");
        std::smatch m;
        char buffer[256];
        while (!std::regex_search(output, m, listening)) {
            const ssize_t n = read(ends[0], buffer, sizeof buffer);
            if (n <= 0) break;
            output.append(buffer, static_cast<std::size_t>(n));
        }
        close(ends[0]);
        if (std::regex_search(output, m, listening)) address_ = "http://127.0.0.1:" + m[1].str();
    }
    ~ServerProcess() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);  // its data is thrown away; a stop would wait out keep-alive connections
        waitpid(pid_, nullptr, 0);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    [[nodiscard]] const std::string& address() const { return address_; }

private:
    pid_t pid_ = -1;
    std::string address_;
};

class OnlineBoardTest : public JniGameTest {
protected:
    void SetUp() override {
        JniGameTest::SetUp();
        if (IsSkipped()) return;
        data = fs::temp_directory_path() / ("lumo-online-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(data);
        fs::create_directories(data);
        fs::permissions(data, fs::perms::all);  // the server's unprivileged user passes through it
        runCountingScene();
    }
    void TearDown() override {
        configure("");
        pump.reset();
        JniGameTest::TearDown();
        std::error_code ec;
        fs::remove_all(data, ec);
    }

    static bool configure(const std::string& address) {
        return lumo::jni::useLeaderboardServer(engine::Java::shared().backend(), address);
    }

    /// Keeps `game` as the best Classic game and reports its score, as the game does.
    static void reportBest(const played::Game& game, int reported) {
        const std::string text = game.text();
        engine::SettingsStore::shared().setBytes("bestjournal.classic", {text.begin(), text.end()});
        engine::JavaBackend& java = engine::Java::shared().backend();
        std::optional<engine::JavaMethod> report =
            java.findStatic(kUtils, "reportScore", "(Ljava/lang/String;I)V");
        ASSERT_TRUE(report);
        engine::JavaString id = java.makeString(GameConfig::classicLeaderboardId);
        java.callVoid(*report, {id, reported});
        java.releaseString(id);
        java.releaseMethod(*report);
    }

    static std::string kept(const std::string& key) {
        const std::vector<unsigned char> bytes = engine::SettingsStore::shared().getBytes(key);
        return {bytes.begin(), bytes.end()};
    }

    /// Frames until `done` holds, for at most ten seconds of real network time.
    bool framesUntil(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            pump->frame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    /// As the game asks for the leaderboards: through the engine's Java backend.
    static void showLeaderboards() {
        engine::JavaBackend& java = engine::Java::shared().backend();
        std::optional<engine::JavaMethod> show = java.findStatic(kUtils, "showLeaderboards", "()V");
        ASSERT_TRUE(show);
        java.callVoid(*show, {});
        java.releaseMethod(*show);
    }

    /// Opens the overlay and waits for the server's answer (or the word that it has none).
    std::vector<std::string> boardLines() {
        showLeaderboards();
        std::vector<std::string> lines;
        framesUntil([&] {
            if (pump->leaderboards() == nullptr) return false;
            lines = pump->leaderboards()->onlineLines();
            return !lines.empty() && lines.front() != "Reaching the leaderboard server...";
        });
        if (pump->leaderboards() != nullptr) pump->leaderboards()->close();
        pump->frame();
        return lines;
    }

    static bool has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    fs::path data;
    std::unique_ptr<lumo::jni::JavaFramePump> pump = std::make_unique<lumo::jni::JavaFramePump>();
};

TEST_F(OnlineBoardTest, TheBestGameIsReplayedRankedAndShownInTheOverlay) {
    ServerProcess server(data);
    ASSERT_FALSE(server.address().empty());
    ASSERT_TRUE(configure(server.address()));
    const played::Game game = played::play(GameJournal::Mode::Classic, 11, 30);
    reportBest(game, game.score);
    ASSERT_TRUE(framesUntil([&] { return kept("online.sent.classic") == game.text(); }));
    EXPECT_EQ(kept("online.pending.classic"), "");

    const std::vector<std::string> lines = boardLines();
    const std::string score = std::to_string(game.score);
    EXPECT_TRUE(has(lines, "Classic, worldwide:")) << testing::PrintToString(lines);
    EXPECT_TRUE(has(lines, "1. Anonymous (you): " + score)) << testing::PrintToString(lines);
    EXPECT_TRUE(has(lines, "Your rank: 1 with " + score)) << testing::PrintToString(lines);
    EXPECT_TRUE(has(lines, "Bomb, worldwide:")) << testing::PrintToString(lines);
    // The overlay still shows the local best above.
    showLeaderboards();
    pump->frame();
    ASSERT_NE(pump->leaderboards(), nullptr);
    EXPECT_EQ(pump->leaderboards()->classicScore(), score);
}

TEST_F(OnlineBoardTest, AGameWaitsWhileTheServerIsAwayAndLandsOnceItAnswers) {
    // Nothing listens on port 1 of the loopback: the connection is refused at once.
    ASSERT_TRUE(configure("http://127.0.0.1:1"));
    const played::Game game = played::play(GameJournal::Mode::Classic, 12, 25);
    reportBest(game, game.score);
    const std::vector<std::string> offline = boardLines();
    EXPECT_TRUE(has(offline, "Offline: the global leaderboards cannot be reached."))
        << testing::PrintToString(offline);
    const std::string waiting = kept("online.pending.classic");
    const std::string journal = game.text();
    ASSERT_TRUE(waiting.ends_with(journal));

    ServerProcess server(data);
    ASSERT_FALSE(server.address().empty());
    ASSERT_TRUE(configure(server.address()));  // as at the next start: what waits goes first
    ASSERT_TRUE(framesUntil([&] { return kept("online.pending.classic").empty(); }));
    // Reported again, the game already sent is not sent again.
    reportBest(game, game.score);
    EXPECT_EQ(kept("online.pending.classic"), "");
    const std::vector<std::string> lines = boardLines();
    const std::string score = std::to_string(game.score);
    EXPECT_TRUE(has(lines, "Your rank: 1 with " + score)) << testing::PrintToString(lines);
    EXPECT_TRUE(has(lines, "1. Anonymous (you): " + score));
}

TEST_F(OnlineBoardTest, AForgedJournalIsRefusedForGoodAndAMismatchedReportSendsNothing) {
    ServerProcess server(data);
    ASSERT_FALSE(server.address().empty());
    ASSERT_TRUE(configure(server.address()));
    played::Game forged = played::play(GameJournal::Mode::Classic, 13, 25);
    std::get<GameJournal::End>(forged.journal.events.back()).score += 500;
    const int claimed = forged.score + 500;
    reportBest(forged, claimed);
    // Refused with a reason: it is not kept for another try.
    ASSERT_TRUE(framesUntil([&] { return kept("online.pending.classic").empty(); }));

    // A score that is not the kept best game's is not sent at all.
    const played::Game game = played::play(GameJournal::Mode::Classic, 14, 25);
    reportBest(game, game.score + 1);
    EXPECT_EQ(kept("online.pending.classic"), "");

    const std::vector<std::string> lines = boardLines();
    EXPECT_TRUE(has(lines, "No scores yet.")) << testing::PrintToString(lines);
    EXPECT_FALSE(has(lines, "Your rank: 1 with " + std::to_string(claimed)));
}

TEST_F(OnlineBoardTest, OnlyAnHttpOrHttpsAddressOfAServerTurnsItOn) {
    struct Case {
        const char* address;
        bool on;
    };
    for (const Case& c :
         {Case{"http://127.0.0.1:8080", true}, Case{"https://scores.example.org/lumo/", true},
          Case{"ftp://scores.example.org", false}, Case{"http://", false}, Case{"scores.example.org", false},
          Case{"http://player:secret@scores.example.org", false},
          Case{"http://scores.example.org/?board=1", false}, Case{"http://a b", false}, Case{"", false}}) {
        EXPECT_EQ(configure(c.address), c.on) << c.address;
    }
    // Off, the overlay shows the local board alone.
    showLeaderboards();
    pump->frame();
    ASSERT_NE(pump->leaderboards(), nullptr);
    EXPECT_TRUE(pump->leaderboards()->onlineLines().empty());
}

}  // namespace
#endif
