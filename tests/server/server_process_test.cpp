// lumo-server as a process: it will not serve as root unless it can become an unprivileged
// user, and a server killed in the middle of submissions loses nothing it answered as
// recorded, while the client's retry of each submission lands exactly once.
#include <gtest/gtest.h>
#include <httplib.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "PlayedGames.h"

// Runs the lumo-server binary as a child process and drives it with HTTP requests and signals.
// launch spawns a server and learns its port from what it prints, and waitFor collects how it
// ended. The fixture supplies a fresh data folder and the common arguments. That folder outlives
// each process, so a later server in the same test opens what a killed one left behind.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Process {
    // The port stays 0 when the output ended before naming one, which the tests take as a failed
    // start and then print the output.
    pid_t pid = -1;
    int port = 0;
    std::string output;
};

/// Starts lumo-server with `args`; its first line on standard output names the port.
Process launch(const std::vector<std::string>& args) {
    int pipeEnds[2];
    // EXPECT rather than ASSERT, because gtest's fatal checks work only in functions that return
    // void.
    EXPECT_EQ(pipe(pipeEnds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both streams go into one pipe, so a refusal is found in the output whichever stream it was
    // written to.
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<std::string> all = {LUMO_SERVER_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into the strings of `all`, so that vector must not change before the spawn.
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    Process p;
    EXPECT_EQ(posix_spawn(&p.pid, LUMO_SERVER_BINARY, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent has to drop its copy of the write end. Otherwise read would never report the end
    // of output when a server exits early, and launch would hang.
    close(pipeEnds[1]);
    char buffer[512];
    const std::regex listening("listening on http://127\\.0\\.0\\.1:([0-9]+)/");
    std::smatch m;
    // Searches everything read so far, as the line may arrive in pieces. The closing slash in the
    // pattern keeps a port cut in half, such as "45" of "45123/", from matching.
    while (!std::regex_search(p.output, m, listening)) {
        const ssize_t n = read(pipeEnds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        p.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeEnds[0]);
    if (std::regex_search(p.output, m, listening)) p.port = std::stoi(m[1].str());
    return p;
}

// Reaps the child and folds both ways of ending into one number: an exit code as it is, a signal
// as its negative, so SIGKILL gives -9.
int waitFor(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

class ServerProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart. Tests within one program
        // share the name, so the folder is emptied first.
        dir = fs::temp_directory_path() / ("lumo-server-process-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::all);  // the unprivileged user passes through it
        if (geteuid() == 0) asUser = {"--user", "nobody"};
    }
    void TearDown() override { fs::remove_all(dir); }

    std::vector<std::string> serverArgs() const {
        // Port 0 lets the system choose a free port, and the high rate keeps the limiter out of
        // the way of the retries.
        std::vector<std::string> args = {"--data", (dir / "data").string(), "--port", "0", "--submissions-per-minute", "100000"};
        args.insert(args.end(), asUser.begin(), asUser.end());
        return args;
    }

    fs::path dir;
    std::vector<std::string> asUser;
};

TEST_F(ServerProcessTest, AsRootItServesOnlyAsAnUnprivilegedUser) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root";
    // Started without --user, so as root it must exit with code 2. launch still returns, because
    // the output ends with the process.
    Process refused = launch({"--data", (dir / "data").string(), "--port", "0"});
    EXPECT_EQ(waitFor(refused.pid), 2);
    EXPECT_NE(refused.output.find("will not serve as root"), std::string::npos) << refused.output;

    Process served = launch(serverArgs());
    ASSERT_GT(served.port, 0) << served.output;
    std::ifstream status("/proc/" + std::to_string(served.pid) + "/status");
    std::string line;
    std::string uid;
    while (std::getline(status, line)) {
        if (line.rfind("Uid:", 0) == 0) uid = line;
    }
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    EXPECT_EQ(uid.find(" 0"), std::string::npos) << uid;
    EXPECT_NE(uid.find(std::to_string(nobody->pw_uid)), std::string::npos) << uid;
    kill(served.pid, SIGTERM);
    EXPECT_EQ(waitFor(served.pid), 0) << "SIGTERM ends it cleanly";
}

TEST_F(ServerProcessTest, AServerKilledMidSubmissionLosesNothingAndRetriesLandOnce) {
    // Each round: a burst of submissions, the server killed at a random moment among
    // them, a new server on the same data, and every submission retried until answered.
    std::vector<std::string> journals;
    for (unsigned seed = 1; seed <= 8; ++seed) journals.push_back(played::play(GameJournal::Mode::Classic, seed, 40).text());
    // A fixed seed repeats the same delays on each run, although the threads still interleave
    // differently.
    std::mt19937 chance(7);
    std::vector<std::pair<std::string, std::string>> answeredRecorded;  // submission, player
    int submissions = 0;
    for (int round = 0; round < 6; ++round) {
        Process server = launch(serverArgs());
        ASSERT_GT(server.port, 0) << server.output;
        std::vector<std::pair<std::string, std::string>> sent;
        std::vector<std::thread> clients;
        std::mutex answeredMutex;
        for (int c = 0; c < 4; ++c) {
            const std::string id = "kill-" + std::to_string(round) + "-" + std::to_string(c) + "-00000000";
            char player[33];
            // The counter runs on across rounds, so the 6 rounds of 4 clients make 24 different
            // players.
            std::snprintf(player, sizeof player, "%032x", static_cast<unsigned>(submissions++));
            sent.emplace_back(id, player);
            // The id, player and number are copied because they change with each pass of the loop.
            // What is captured by reference outlives the threads, which are joined in the same
            // round.
            clients.emplace_back([&, id, p = std::string(player), c] {
                httplib::Client client("127.0.0.1", server.port);
                const json body = {{"submission", id}, {"player", p}, {"journal", journals[static_cast<std::size_t>(c) % journals.size()]}};
                auto res = client.Post("/api/v1/scores", body.dump(), "application/json");
                // Only a 201 that reached the client counts as a promise. A request cut off by the
                // kill has no result and may or may not be recorded.
                if (res && res->status == 201) {
                    const std::lock_guard lock(answeredMutex);
                    answeredRecorded.emplace_back(id, p);
                }
            });
        }
        // Waits between 0 and 3999 microseconds, so the kill falls at different stages of the
        // burst.
        std::this_thread::sleep_for(std::chrono::microseconds(chance() % 4000));
        kill(server.pid, SIGKILL);
        // After the joins no thread writes answeredRecorded, so it is read below without the
        // mutex.
        for (std::thread& t : clients) t.join();
        // Waits until the killed process is gone before another server opens the same data.
        waitFor(server.pid);

        Process again = launch(serverArgs());
        ASSERT_GT(again.port, 0) << again.output;
        httplib::Client client("127.0.0.1", again.port);
        for (std::size_t i = 0; i < sent.size(); ++i) {
            // Index i equals the client number c of the first attempt, so the retry carries the
            // same journal. Another journal under the same id would not be a retry.
            const json body = {{"submission", sent[i].first}, {"player", sent[i].second}, {"journal", journals[i % journals.size()]}};
            auto res = client.Post("/api/v1/scores", body.dump(), "application/json");
            ASSERT_TRUE(res);
            ASSERT_TRUE(res->status == 200 || res->status == 201) << res->status << " " << res->body;
            const bool wasRecorded =
                std::find(answeredRecorded.begin(), answeredRecorded.end(), sent[i]) != answeredRecorded.end();
            if (wasRecorded) {
                EXPECT_EQ(res->status, 200) << "answered recorded, then lost: " << sent[i].first;
            }
            // A second retry is always "before": the submission is in exactly once.
            auto twice = client.Post("/api/v1/scores", body.dump(), "application/json");
            ASSERT_TRUE(twice);
            EXPECT_EQ(twice->status, 200);
        }
        kill(again.pid, SIGTERM);
        waitFor(again.pid);
    }
    // Everything answered "recorded" before a kill is still there: its retry says "before".
    Process last = launch(serverArgs());
    ASSERT_GT(last.port, 0);
    httplib::Client client("127.0.0.1", last.port);
    // The limit of 100 leaves room for all 24 players, so a missing or an extra row changes the
    // count.
    const json board = json::parse(client.Get("/api/v1/leaderboards/classic?limit=100")->body);
    EXPECT_EQ(board["top"].size(), static_cast<std::size_t>(submissions)) << "one best per player, each once";
    kill(last.pid, SIGTERM);
    waitFor(last.pid);
}

}  // namespace
