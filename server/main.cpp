// lumo-server: the game's leaderboards. Every submitted game is replayed with the game's
// own rules and ranked at the score the replay reaches.
//   lumo-server --data DIR | --database postgresql://... [--port N] [--host ADDR] [--web BUILD_DIR] [--user NAME]
//               [--allow-origin ORIGIN] [--behind-proxy] [--threads N]
//               [--submissions-per-minute N] [--requests-per-minute N] [--replay-ms N] [--top-cache-ms N]
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "HttpServer.h"
#include "SqliteScoreStore.h"
#include "TopCache.h"
#ifdef LUMO_SERVER_POSTGRES
#include "PostgresScoreStore.h"
#endif

namespace {

struct Options {
    std::string data;
    std::string database;
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string web;
    std::string user;
    std::string allowOrigin;
    bool behindProxy = false;
    int threads = 8;
    double submissionsPerMinute = 12;
    double requestsPerMinute = 600;
    int replayMs = 50;
    int topCacheMs = 1000;
};

// Returns 2 so that main can pass it on as the exit status; it also reports startup failures such
// as a port that cannot be bound, while exceptions end in status 1.
int usage(const std::string& why) {
    std::cerr << "lumo-server: " << why << "\n"
              << "usage: lumo-server --data DIR | --database postgresql://... [--port N] [--host ADDR] [--web BUILD_DIR] [--user NAME]\n"
                 "                   [--allow-origin ORIGIN] [--behind-proxy] [--threads N]\n"
                 "                   [--submissions-per-minute N] [--requests-per-minute N] [--replay-ms N]\n"
                 "                   [--top-cache-ms N]\n";
    return 2;
}

// Accepts only text that is a number from end to end: "80x" stops before the x and is refused, as
// is an empty string. A number outside the range has already been written to out, so use out only
// after true.
bool number(std::string_view text, int low, int high, int& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size() && out >= low && out <= high;
}

// Returns nothing on success, else the reason for usage to print. An option given twice keeps its
// last value.
std::optional<std::string> parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Moves i on to the value, so the loop does not read it as an option: with "--port 9000",
        // i goes from 1 to 2 here and the loop continues at 3. Call it once per option.
        const auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        const auto numberArg = [&](int low, int high, int& out) -> std::optional<std::string> {
            const auto v = value();
            if (!v || !number(*v, low, high, out))
                return std::string(arg) + " needs a number from " + std::to_string(low) + " to " + std::to_string(high);
            return std::nullopt;
        };
        std::optional<std::string> bad;
        int n = 0;
        if (arg == "--data" || arg == "--web" || arg == "--host" || arg == "--user" || arg == "--allow-origin" ||
            arg == "--database") {
            const auto v = value();
            // An empty value is refused because an empty string in Options means the option was
            // not given.
            if (!v || v->empty()) return std::string(arg) + " needs a value";
            // The condition above admits six names, so the last branch can only be --allow-origin.
            // A name added there needs its own case here.
            std::string& target = arg == "--data" ? o.data : arg == "--web" ? o.web : arg == "--host" ? o.host
                                : arg == "--user" ? o.user : arg == "--database" ? o.database : o.allowOrigin;
            target = *v;
        } else if (arg == "--port") {
            bad = numberArg(0, 65535, o.port);
        } else if (arg == "--threads") {
            bad = numberArg(1, 256, o.threads);
        } else if (arg == "--submissions-per-minute") {
            // These limits are doubles while numberArg fills an int, so the number goes through n
            // and is copied only when it was accepted.
            if (!(bad = numberArg(1, 100000000, n))) o.submissionsPerMinute = n;
        } else if (arg == "--requests-per-minute") {
            if (!(bad = numberArg(1, 100000000, n))) o.requestsPerMinute = n;
        } else if (arg == "--replay-ms") {
            bad = numberArg(1, 10000, o.replayMs);
        } else if (arg == "--top-cache-ms") {
            // Zero is allowed here, unlike for the other times: TopCache then passes each board
            // read straight to the store.
            bad = numberArg(0, 60000, o.topCacheMs);
        } else if (arg == "--behind-proxy") {
            o.behindProxy = true;
        } else {
            return "unknown argument '" + std::string(arg) + "'";
        }
        if (bad) return bad;
    }
    // Equal means both were given or neither was; exactly one place for the scores must be named.
    if (o.data.empty() == o.database.empty()) return std::string("one of --data DIR and --database URI is needed");
    // rfind from position 0 can match only at the start, so this is a prefix test for either
    // spelling of the scheme.
    if (!o.database.empty() && o.database.rfind("postgresql://", 0) != 0 && o.database.rfind("postgres://", 0) != 0)
        return std::string("--database takes a postgresql:// address");
    return std::nullopt;
}

/// As root, becomes `user` (owner of the data folder); refuses to serve as root.
std::optional<std::string> dropPrivileges(const Options& o) {
    // Without root there is nothing to give up, and --user is then ignored, even if it names
    // nobody.
    if (geteuid() != 0) return std::nullopt;
    if (o.user.empty()) return std::string("will not serve as root: pass --user NAME to run as that user");
    const passwd* pw = getpwnam(o.user.c_str());
    if (pw == nullptr) return "no user '" + o.user + "'";
    if (pw->pw_uid == 0) return std::string("--user must name an unprivileged user");
    // Needs root, so it comes before the switch of user. With --database there is no data folder
    // to hand over.
    if (!o.data.empty() && chown(o.data.c_str(), pw->pw_uid, pw->pw_gid) != 0) return "cannot give " + o.data + " to " + o.user;
    // The order matters: clearing the extra groups and changing the group need root, which setuid
    // gives away for good.
    if (setgroups(0, nullptr) != 0 || setgid(pw->pw_gid) != 0 || setuid(pw->pw_uid) != 0)
        return "cannot become " + o.user;
    // A successful return to root would mean the switch did not hold, so success is the error
    // here.
    if (setuid(0) == 0) return std::string("still root after dropping privileges");
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (auto why = parse(argc, argv, o)) return usage(*why);
    std::error_code ec;
    if (!o.data.empty()) std::filesystem::create_directories(o.data, ec);
    // ec stays clear when --data was not given, so this check also passes for a database server.
    if (ec) return usage("cannot make the data folder " + o.data + ": " + ec.message());
    if (!o.web.empty() && !std::filesystem::is_directory(o.web)) return usage("--web " + o.web + " is no folder");

    // Signals are taken by one thread that stops the server; the others never see them.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    // New threads inherit this mask, so it must be set before any thread starts; a thread without
    // it could take the signal and end the process. sigwait below also needs the signals blocked.
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    // Writing to a connection the client has closed would otherwise kill the process; ignored, the
    // write fails with an error instead.
    signal(SIGPIPE, SIG_IGN);

    try {
        using namespace lumo::server;
        std::optional<StaticFiles> page;
        // Must stay above dropPrivileges, as the folder is opened with the rights the server
        // started with. Without --web, page stays empty.
        if (!o.web.empty()) page.emplace(o.web);
        HttpOptions httpOptions{96 * 1024, o.threads, o.allowOrigin, o.behindProxy};
        RateLimiter perPlayer(o.submissionsPerMinute, o.submissionsPerMinute);
        RateLimiter perAddress(o.requestsPerMinute, o.requestsPerMinute);

        // The user first: the database's files (and its WAL) belong to it from the start.
        if (auto why = dropPrivileges(o)) return usage(*why);
        // Declared before boards, which keeps a reference to the store and so must be destroyed
        // first.
        std::unique_ptr<ScoreStore> store;
        std::unique_ptr<ScoreApi> api;
        if (!o.database.empty()) {
#ifdef LUMO_SERVER_POSTGRES
            store = std::make_unique<PostgresScoreStore>(o.database, o.threads);
#else
            return usage("this build has no PostgreSQL (libpqxx was missing when it was built)");
#endif
        } else {
            store = std::make_unique<SqliteScoreStore>((std::filesystem::path(o.data) / "scores.sqlite").string());
        }
        // One bound for both the cache and the API: a limit above the rows TopCache keeps would
        // bypass its copy and go to the store.
        constexpr int kMaxTop = 100;
        TopCache boards(*store, kMaxTop, std::chrono::milliseconds(o.topCacheMs));
        api = std::make_unique<ScoreApi>(boards, ApiLimits{96 * 1024, std::chrono::milliseconds(o.replayMs), kMaxTop, 10},
                                         &perPlayer, &perAddress);
        HttpServer server(*api, std::move(page), httpOptions);
        // The announcement below prints the port returned here, not the one asked for; a negative
        // one means the bind failed.
        const int port = server.bind(o.host, o.port);
        if (port < 0) return usage("cannot listen on " + o.host + ":" + std::to_string(o.port));
        std::thread stopper([&] {
            int signal = 0;
            // Sleeps until SIGINT or SIGTERM is pending. This is ordinary thread code, not a
            // signal handler, so it may call stop directly.
            sigwait(&stopping, &signal);
            server.stop();
        });
        // Not joined, since sigwait would block the exit forever if run returned without a signal.
        stopper.detach();
        std::cout << "lumo-server: listening on http://" << o.host << ":" << port << "/ (schema " << store->schemaVersion()
                  << ")" << std::endl;
        server.run();
        return 0;
    } catch (const std::exception& e) {
        // Reached when the page folder cannot be opened, for one; the stores and the server are
        // built inside the try too, so their exceptions also end as one line and status 1.
        std::cerr << "lumo-server: " << e.what() << "\n";
        return 1;
    }
}
