// crashkill_driver --victim PATH [--kills N] [--max-delay-ms M] [--seed S] [--dir DIR]
//
// Starts the victim on one settings file again and again and kills it with SIGKILL after a
// random delay. After every kill it reopens the store and checks that it opens, is neither
// truncated, corrupt nor empty, and is exactly the last replacement the victim's journal
// saw complete, or the one it had begun (the kill came between the rename and the journal
// line). The move number the store carries must then be the last completed move, or the one
// after it. Prints one summary line; exit status 0 when every kill passed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "../fuzz/fuzz_support.h"
#include "core/GameRecords.h"
#include "crash_log.h"
#include "engine/settings.h"

namespace {

struct Options {
    std::string victim;
    long kills = 1000;
    int maxDelayMs = 150;
    unsigned seed = 1;
    std::string dir;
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

bool parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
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
        else
            return false;
    }
    return argc % 2 == 1 && !o.victim.empty() && o.kills > 0 && o.maxDelayMs > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseOptions(argc, argv, o)) {
        std::fprintf(
            stderr,
            "usage: crashkill_driver --victim PATH [--kills N] [--max-delay-ms M] [--seed S] [--dir DIR]\n");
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
