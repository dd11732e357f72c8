// crashkill_driver --victim PATH [--kills N] [--max-delay-ms M] [--seed S] [--dir DIR] [--writers 1|2]
//                  [--damaged-start]
//
// Starts the victim on one settings file again and again and kills it with SIGKILL after a
// random delay. After every kill it reopens the store and checks that it opens, is neither
// truncated, corrupt nor empty, and is exactly the last replacement the victim's journal
// saw complete, or the one it had begun (the kill came between the rename and the journal
// line). The move number the store carries must then be the last completed move, or the one
// after it. Prints one summary line; exit status 0 when every kill passed.
//
// With --writers 2, each round starts two victims on the same file, the second a random
// moment after the first, and kills each at its own random instant: the store must then be
// whole and be the file as the round found it, or a replacement one of the two completed or
// had begun. Mixed bytes of two writers, or a torn file, fail the round.
//
// With --damaged-start, every run starts on a damaged save (a game at move M whose checksum
// fails) beside an older backup (move 1), and is killed early, most often before its first
// move: the file must then be the damaged one, untouched, or a whole store at move M or
// later, with the damaged bytes kept under another name. A missing file, the older
// backup's game or a new one fails the kill.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "../fuzz/fuzz_support.h"
#include "crash_log.h"
#include "engine/settings.h"
#include "engine/settings_text.h"
#include "model/GameRecords.h"

namespace {

struct Options {
    std::string victim;
    long kills = 1000;
    int maxDelayMs = 150;
    unsigned seed = 1;
    std::string dir;
    int writers = 1;
    bool damagedStart = false;
};

struct Tally {
    long kills = 0;
    long beforeFirstSave = 0;  ///< no replacement yet: no file is fine
    long lastCompleted = 0;    ///< the store is the last completed replacement
    long inFlightLanded = 0;   ///< the begun replacement had happened
    long failures = 0;
    long moves = 0;
};

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Empty when the store after a kill is as it must be, else what is wrong.
std::string judge(const std::filesystem::path& settings, const crashkill::JournalState& journal,
                  Tally& tally) {
    if (!std::filesystem::exists(settings)) {
        if (journal.commits == 0) {
            ++tally.beforeFirstSave;
            return {};
        }
        return "the settings file is gone";
    }
    const std::string text = readFile(settings);
    engine::SettingsStore parsed;
    if (!parsed.parse(text)) return "the settings file does not parse (truncated or corrupt)";
    engine::SettingsStore reopened;
    reopened.open(settings.string());
    if (reopened.blobs().empty()) return "the reopened store is empty";
    if (reopened.getBytes("matrixdata").size() != sizeof(MatrixData))
        return "the Classic record is missing or of the wrong size";

    const std::string hash = crashkill::hex(crashkill::fnv1a(text));
    const long storedMove = reopened.getInt(crashkill::kMoveKey, 0);
    if (journal.lastCommit && hash == *journal.lastCommit) {
        if (storedMove != journal.lastMove && storedMove != journal.lastMove + 1) {
            return "the store holds move " + std::to_string(storedMove) + ", the journal completed " +
                   std::to_string(journal.lastMove);
        }
        ++tally.lastCompleted;
        return {};
    }
    if (journal.pendingIntent && hash == *journal.pendingIntent) {
        if (storedMove != journal.lastMove && storedMove != journal.lastMove + 1) {
            return "the store holds move " + std::to_string(storedMove) + " after move " +
                   std::to_string(journal.lastMove);
        }
        ++tally.inFlightLanded;
        return {};
    }
    return "the store is neither the last completed save nor the one in flight (older or garbage)";
}

pid_t startVictim(const Options& o, const std::filesystem::path& settings,
                  const std::filesystem::path& journal, unsigned seed) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const std::string seedText = std::to_string(seed);
        ::execl(o.victim.c_str(), o.victim.c_str(), settings.c_str(), journal.c_str(), seedText.c_str(),
                static_cast<char*>(nullptr));
        std::perror("exec");
        ::_exit(127);
    }
    return pid;
}

struct PairTally {
    long rounds = 0;
    long unchanged = 0;   ///< neither victim replaced the file
    long oneWriter = 0;   ///< one victim saved, the other was kept out by the lock
    long bothInTurn = 0;  ///< one died before the other opened, so both saved in turn
    long failures = 0;
};

/// Empty when the file after a round of two writers is whole and one of theirs.
std::string judgePair(const std::filesystem::path& settings, const std::optional<std::string>& before,
                      const crashkill::JournalState& a, const crashkill::JournalState& b) {
    if (!std::filesystem::exists(settings)) {
        return before || a.commits > 0 || b.commits > 0 ? "the settings file is gone" : "";
    }
    const std::string text = readFile(settings);
    if (engine::readSettingsText(text).state != engine::SettingsTextState::Intact)
        return "the settings file is not whole (truncated, corrupt or mixed)";
    const std::string hash = crashkill::hex(crashkill::fnv1a(text));
    for (const std::optional<std::string>& known :
         {before, a.lastCommit, a.pendingIntent, b.lastCommit, b.pendingIntent}) {
        if (known && *known == hash) return {};
    }
    return "the store is none of the saves the two writers made or began";
}

int runPairs(const Options& o, const std::filesystem::path& dir, std::mt19937& random) {
    const std::filesystem::path settings = dir / "lumo.settings";
    const std::filesystem::path journals[2] = {dir / "journal-a", dir / "journal-b"};
    std::uniform_int_distribution<int> delayUs(1000, o.maxDelayMs * 1000);
    std::uniform_int_distribution<int> secondStartUs(0, o.maxDelayMs * 500);
    PairTally tally;
    const auto started = std::chrono::steady_clock::now();
    for (long round = 0; round < o.kills; ++round) {
        std::optional<std::string> before;
        if (std::filesystem::exists(settings)) before = crashkill::hex(crashkill::fnv1a(readFile(settings)));
        for (const auto& journal : journals) std::filesystem::remove(journal);

        // Event times from the round's start: the second starts late, each dies at its own time.
        const int startB = secondStartUs(random);
        const int killAt[2] = {delayUs(random), startB + delayUs(random)};
        pid_t pids[2] = {startVictim(o, settings, journals[0], static_cast<unsigned>(random())), -1};
        const auto t0 = std::chrono::steady_clock::now();
        auto sleepUntil = [&](int us) { std::this_thread::sleep_until(t0 + std::chrono::microseconds(us)); };
        bool killed[2] = {false, false};
        auto killOne = [&](int i) {
            if (pids[i] > 0) ::kill(pids[i], SIGKILL);
            killed[i] = true;
        };
        if (killAt[0] < startB) {
            sleepUntil(killAt[0]);
            killOne(0);
        }
        sleepUntil(startB);
        pids[1] = startVictim(o, settings, journals[1], static_cast<unsigned>(random()));
        const int first = killed[0] || killAt[1] < killAt[0] ? 1 : 0;
        for (int i : {first, 1 - first}) {
            if (killed[i]) continue;
            sleepUntil(killAt[i]);
            killOne(i);
        }
        std::string problem;
        for (pid_t pid : pids) {
            int status = 0;
            if (pid < 0) {
                problem = "fork failed";
                continue;
            }
            ::waitpid(pid, &status, 0);
            if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
                problem = "a victim stopped by itself (status " + std::to_string(status) + ")";
        }
        ++tally.rounds;
        const crashkill::JournalState a = crashkill::readJournal(readFile(journals[0]));
        const crashkill::JournalState b = crashkill::readJournal(readFile(journals[1]));
        if (problem.empty()) problem = judgePair(settings, before, a, b);
        if (!problem.empty()) {
            ++tally.failures;
            std::fprintf(stderr, "round %ld: %s\n", round + 1, problem.c_str());
            std::error_code ignored;
            std::filesystem::copy_file(settings, dir / ("failed-" + std::to_string(round + 1) + ".settings"),
                                       std::filesystem::copy_options::overwrite_existing, ignored);
        }
        const bool savedA = a.commits > 0 || a.pendingIntent;
        const bool savedB = b.commits > 0 || b.pendingIntent;
        if (savedA && savedB)
            ++tally.bothInTurn;
        else if (savedA || savedB)
            ++tally.oneWriter;
        else
            ++tally.unchanged;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "crashkill: %ld rounds of two writers in %.1f s; one saved while the other was locked out %ld, "
        "both saved in turn %ld, neither saved %ld; failures %ld\n",
        tally.rounds, seconds, tally.oneWriter, tally.bothInTurn, tally.unchanged, tally.failures);
    return tally.failures == 0 ? 0 : 1;
}

/// Kills `pid` after `delayUs` and reaps it; empty when it died of the kill.
std::string killAfter(pid_t pid, int delayUs) {
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return {};
    return "the victim stopped by itself (status " + std::to_string(status) + ")";
}

bool someFileHolds(const std::filesystem::path& dir, const std::filesystem::path& except,
                   const std::string& bytes) {
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path() != except && entry.is_regular_file() && readFile(entry.path()) == bytes) return true;
    }
    return false;
}

int runDamagedStarts(const Options& o, const std::filesystem::path& dir, std::mt19937& random) {
    const std::filesystem::path settings = dir / "lumo.settings";
    const std::filesystem::path journal = dir / "journal";
    // A real game to damage: the victim plays a while on a fresh file.
    if (!killAfter(startVictim(o, settings, journal, static_cast<unsigned>(random())), 400000).empty()) {
        std::fprintf(stderr, "crashkill: the first game did not run\n");
        return 2;
    }
    engine::SettingsStore game;
    if (!game.parse(readFile(settings)) || game.getBytes("matrixdata").size() != sizeof(MatrixData)) {
        std::fprintf(stderr, "crashkill: the first game left no store\n");
        return 2;
    }
    const int move = game.getInt(crashkill::kMoveKey, 0);
    std::string damaged = game.serialise();
    char& digit = damaged[damaged.size() - 2];  // the checksum's last digit
    digit = digit == '0' ? '1' : '0';
    engine::SettingsStore older;
    older.parse(game.serialise());
    older.setInt(crashkill::kMoveKey, 1);
    const std::string backup = older.serialise();

    std::uniform_int_distribution<int> delayUs(1000, o.maxDelayMs * 1000);
    long damagedInPlace = 0;
    long rescued = 0;
    long failures = 0;
    const auto started = std::chrono::steady_clock::now();
    for (long k = 0; k < o.kills; ++k) {
        for (const auto& entry : std::filesystem::directory_iterator(dir)) std::filesystem::remove_all(entry);
        std::ofstream(settings, std::ios::binary) << damaged;
        std::ofstream(settings.string() + ".bak", std::ios::binary) << backup;
        std::string problem =
            killAfter(startVictim(o, settings, journal, static_cast<unsigned>(random())), delayUs(random));
        if (problem.empty()) {
            const std::string text = std::filesystem::exists(settings) ? readFile(settings) : std::string();
            engine::SettingsStore after;
            if (!std::filesystem::exists(settings)) {
                problem = "the rescued game is gone: no file";
            } else if (text == damaged) {
                ++damagedInPlace;
            } else if (engine::readSettingsText(text).state != engine::SettingsTextState::Intact ||
                       !after.parse(text)) {
                problem = "the file is neither the damaged one nor whole";
            } else if (after.getInt(crashkill::kMoveKey, 0) < move) {
                problem = "the store went back to move " +
                          std::to_string(after.getInt(crashkill::kMoveKey, 0)) + " from move " +
                          std::to_string(move);
            } else if (!someFileHolds(dir, settings, damaged)) {
                problem = "the damaged bytes were not kept";
            } else {
                ++rescued;
            }
        }
        if (!problem.empty()) {
            ++failures;
            std::fprintf(stderr, "kill %ld: %s\n", k + 1, problem.c_str());
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "crashkill: %ld kills at the start on a damaged save in %.1f s; damaged file untouched %ld, rescued "
        "game on disk %ld; failures %ld\n",
        o.kills, seconds, damagedInPlace, rescued, failures);
    return failures == 0 ? 0 : 1;
}

bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        if (key == "--damaged-start") {
            o.damagedStart = true;
            continue;
        }
        if (++i == argc) return false;
        const char* value = argv[i];
        if (key == "--victim")
            o.victim = value;
        else if (key == "--kills")
            o.kills = std::atol(value);
        else if (key == "--max-delay-ms")
            o.maxDelayMs = std::atoi(value);
        else if (key == "--seed")
            o.seed = static_cast<unsigned>(std::atol(value));
        else if (key == "--dir")
            o.dir = value;
        else if (key == "--writers")
            o.writers = std::atoi(value);
        else
            return false;
    }
    return !o.victim.empty() && o.kills > 0 && o.maxDelayMs > 0 && (o.writers == 1 || o.writers == 2);
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseOptions(argc, argv, o)) {
        std::fprintf(
            stderr,
            "usage: crashkill_driver --victim PATH [--kills N] [--max-delay-ms M] [--seed S] [--dir DIR] "
            "[--writers 1|2] [--damaged-start]\n");
        return 2;
    }
    const engine::EngineContext engine;
    fuzz::discardEngineLog();
    const bool ownDir = o.dir.empty();
    std::filesystem::path dir = o.dir;
    if (ownDir) {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumo-crashkill-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            return 2;
        }
        dir = pattern;
    }
    std::filesystem::create_directories(dir);
    const std::filesystem::path settings = dir / "lumo.settings";
    const std::filesystem::path journalPath = dir / "journal";
    std::filesystem::remove(settings);
    std::filesystem::remove(journalPath);

    std::mt19937 random(o.seed);
    if (o.damagedStart) {
        const int result = runDamagedStarts(o, dir, random);
        if (result == 0 && ownDir) std::filesystem::remove_all(dir);
        return result;
    }
    if (o.writers == 2) {
        const int result = runPairs(o, dir, random);
        if (result == 0 && ownDir) std::filesystem::remove_all(dir);
        return result;
    }
    std::uniform_int_distribution<int> delayMs(1, o.maxDelayMs);
    Tally tally;
    const auto started = std::chrono::steady_clock::now();
    for (long k = 0; k < o.kills; ++k) {
        const pid_t pid = startVictim(o, settings, journalPath, static_cast<unsigned>(random()));
        if (pid < 0) {
            std::perror("fork");
            return 2;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMs(random) * 1000 + random() % 1000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ++tally.kills;

        const crashkill::JournalState journal = crashkill::readJournal(readFile(journalPath));
        std::string problem;
        if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            problem = "the victim stopped by itself (status " + std::to_string(status) + ")";
        } else {
            problem = judge(settings, journal, tally);
        }
        if (!problem.empty()) {
            ++tally.failures;
            std::fprintf(stderr, "kill %ld: %s\n", k + 1, problem.c_str());
            std::error_code ignored;
            std::filesystem::copy_file(settings, dir / ("failed-" + std::to_string(k + 1) + ".settings"),
                                       std::filesystem::copy_options::overwrite_existing, ignored);
        }
        tally.moves = journal.lastMove;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::printf(
        "crashkill: %ld kills in %.1f s, %ld moves; store = last completed save %ld, in-flight save "
        "landed %ld, before the first save %ld; failures %ld\n",
        tally.kills, seconds, tally.moves, tally.lastCompleted, tally.inFlightLanded, tally.beforeFirstSave,
        tally.failures);
    if (tally.failures == 0 && ownDir) std::filesystem::remove_all(dir);
    return tally.failures == 0 ? 0 : 1;
}
