// lumo-server-load: a bounded load on a running lumo-server over loopback, for the README's
// figures. Each of THREADS clients keeps one connection and sends requests back to back
// (or at RATE requests per second in all, for the latency at a given load) for SECONDS:
//   lumo-server-load --port N[,N...] --kind submit|read|top [--threads N] [--seconds S] [--rate R]
// With several ports (server processes on one database) the clients take them in turn.
// Submissions are finished Classic games of about 300 placements, each under a fresh
// submission id and one of 10,000 players; reads ask for the top 10 and a player's rank
// with two neighbours each side (top: the top 10 alone).
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "PlayedGames.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    std::vector<int> ports{8080};
    std::string kind = "read";
    int threads = 8;
    double seconds = 5;
    double rate = 0;  // 0: as fast as the server answers
};

std::string playerId(unsigned n) {
    char text[33];
    std::snprintf(text, sizeof text, "%032x", n);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        const std::string value = argv[i + 1];
        if (arg == "--port") {
            o.ports.clear();
            for (std::size_t at = 0; at <= value.size();) {
                const std::size_t comma = std::min(value.find(',', at), value.size());
                o.ports.push_back(std::stoi(value.substr(at, comma - at)));
                at = comma + 1;
            }
        }
        else if (arg == "--kind") o.kind = value;
        else if (arg == "--threads") o.threads = std::stoi(value);
        else if (arg == "--seconds") o.seconds = std::stod(value);
        else if (arg == "--rate") o.rate = std::stod(value);
        else {
            std::cerr << "lumo-server-load: unknown argument " << arg << "\n";
            return 2;
        }
    }
    const bool submit = o.kind == "submit";
    std::vector<std::string> journals;
    if (submit) {
        for (unsigned seed = 1; journals.size() < 16 && seed < 400; ++seed) {
            const played::Game game = played::play(GameJournal::Mode::Classic, seed, 280);
            if (game.placements >= 280 && game.placements <= 340) journals.push_back(game.text());
        }
        if (journals.empty()) {
            std::cerr << "lumo-server-load: no game of about 300 placements\n";
            return 1;
        }
    }

    std::atomic<long> failures{0};
    std::vector<std::vector<double>> latencies(static_cast<std::size_t>(o.threads));
    const auto started = Clock::now();
    const auto until = started + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
    std::vector<std::thread> clients;
    const std::string runTag = std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
    for (int t = 0; t < o.threads; ++t) {
        clients.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", o.ports[static_cast<std::size_t>(t) % o.ports.size()]);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            std::vector<double>& mine = latencies[static_cast<std::size_t>(t)];
            const double interval = o.rate > 0 ? o.threads / o.rate : 0;
            auto next = Clock::now();
            for (long n = 0; Clock::now() < until; ++n) {
                if (interval > 0) {
                    next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(interval));
                    std::this_thread::sleep_until(next);
                }
                const unsigned player = static_cast<unsigned>((t * 7919 + n) % 10000);
                const auto sent = Clock::now();
                const auto send = [&] {
                    if (o.kind == "top") return client.Get("/api/v1/leaderboards/classic?limit=10");
                    if (!submit)
                        return client.Get(("/api/v1/leaderboards/classic?limit=10&around=2&player=" + playerId(player)).c_str());
                    const nlohmann::json body = {{"submission", "load-" + runTag + "-" + std::to_string(t) + "-" + std::to_string(n)},
                                                 {"player", playerId(player)},
                                                 {"journal", journals[static_cast<std::size_t>(n) % journals.size()]}};
                    return client.Post("/api/v1/scores", body.dump(), "application/json");
                };
                const httplib::Result res = send();
                const double ms = std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
                if (!res || res->status >= 300) {
                    if (failures++ == 0)
                        std::cerr << "first failure: " << (res ? std::to_string(res->status) + " " + res->body : "no answer") << "\n";
                    continue;
                }
                mine.push_back(ms);
            }
        });
    }
    for (std::thread& c : clients) c.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    std::vector<double> all;
    for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    const auto at = [&](double q) { return all.empty() ? 0.0 : all[std::min(all.size() - 1, static_cast<std::size_t>(q * all.size()))]; };
    std::printf("{\"kind\":\"%s\",\"threads\":%d,\"seconds\":%.1f,\"ok\":%zu,\"failed\":%ld,\"perSecond\":%.0f,\"p50ms\":%.2f,\"p99ms\":%.2f}\n",
                o.kind.c_str(), o.threads, elapsed, all.size(), failures.load(), all.size() / elapsed, at(0.50), at(0.99));
    return failures.load() == 0 ? 0 : 1;
}
