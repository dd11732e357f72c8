// The store on the files a player may really have: each situation starts from a saved
// Classic game at 1,520 points, opens the store on it, plays one move (a save), and then
// checks what the game resumed, whether the move reached the file, and that the player's
// original bytes still exist somewhere beside it.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "engine/settings.h"
#include "service_test_support.h"

namespace {

using engine::NotSaving;
using engine::SettingsStore;
using lumo_test::LogCapture;
using lumo_test::ScratchDir;

const std::vector<unsigned char> kBoard(428, 0x07);

std::string savedGame(int score) {
    SettingsStore store;
    store.setInt("score", score);
    store.setInt("soundmusic", 0);
    store.setBytes("matrixdata", kBoard);
    return store.serialise();
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

using lumo_test::withChecksum;

std::string withCrlf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

/// Every regular file of `dir` whose bytes are exactly `bytes`.
std::vector<std::string> filesHolding(const std::string& dir, const std::string& bytes) {
    std::vector<std::string> found;
    DIR* listing = ::opendir(dir.c_str());
    while (const dirent* entry = listing != nullptr ? ::readdir(listing) : nullptr) {
        const std::string file = dir + "/" + entry->d_name;
        struct stat info {};
        if (::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && lumo_test::readFile(file) == bytes)
            found.push_back(entry->d_name);
    }
    if (listing != nullptr) ::closedir(listing);
    return found;
}

mode_t modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

bool isLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

/// Runs the store as another user: root reads every file, so an owner-only file of root's
/// is what "unreadable" looks like to anyone else.
class AsOtherUser {
public:
    explicit AsOtherUser(bool wanted) : active_(wanted && ::geteuid() == 0) {
        if (active_ && ::seteuid(65534) != 0) active_ = false;
    }
    ~AsOtherUser() {
        if (active_ && ::seteuid(0) != 0) std::abort();
    }
    AsOtherUser(const AsOtherUser&) = delete;
    AsOtherUser& operator=(const AsOtherUser&) = delete;

private:
    bool active_;
};

struct Scene {
    ScratchDir dir;
    std::string path = dir.file("settings.lumo");  // what the game is pointed at
    std::string original;                          // the player's bytes before the game opens
    std::unique_ptr<SettingsStore> otherGame;      // a second game holding the file
};

struct Situation {
    const char* what;
    std::function<void(Scene&)> arrange;
    std::optional<int> resumedScore;  // nullopt: a new game
    bool resumedBoard;
    bool saves;  // the move after it reaches the file
    NotSaving notSaving;
    const char* logged;  // words of the log line that says what happened
    bool asOtherUser = false;
    std::function<void(const Scene&)> alsoCheck = nullptr;
};

void writeMain(Scene& s, const std::string& text) {
    s.original = text;
    lumo_test::writeFile(s.path, text);
}

std::vector<Situation> situations() {
    const std::string game = savedGame(1520);
    const std::string older = savedGame(1500);  // the save before, as a backup
    std::string wrongDigit = game;
    wrongDigit[wrongDigit.size() - 2] = wrongDigit[wrongDigit.size() - 2] == '0' ? '1' : '0';
    auto backupOnly = [older](Scene& s) { lumo_test::writeFile(s.path + ".bak", older); };
    auto keptAside = [](const char* kind) {
        return [kind](const Scene& s) {
            bool found = false;
            for (const std::string& name : filesHolding(s.dir.path(), s.original))
                found = found || name.find(std::string("settings.lumo.") + kind + "-") == 0;
            EXPECT_TRUE(found) << "no settings.lumo." << kind << "-<time> holds the old bytes";
        };
    };
    return {
        {"an intact file", [game](Scene& s) { writeMain(s, game); }, 1520, true, true, NotSaving::No, ""},
        {"no file: a new game", [](Scene&) {}, std::nullopt, false, true, NotSaving::No, "not found"},
        {"no file, but its backup",
         [older](Scene& s) {
             s.original = older;
             lumo_test::writeFile(s.path + ".bak", older);
         },
         1500, true, true, NotSaving::No, "backup"},
        {"unreadable (another user's own file)",
         [game](Scene& s) {
             writeMain(s, game);
             ::chmod(s.path.c_str(), ::geteuid() == 0 ? 0600 : 0);
             ::chmod(s.dir.path().c_str(), 0777);
         },
         std::nullopt, false, false, NotSaving::Unreadable, "unreadable", true,
         [](const Scene& s) { EXPECT_EQ(modeOf(s.path), ::geteuid() == 0 ? 0600U : 0U); }},
        {"no final newline", [game](Scene& s) { writeMain(s, game.substr(0, game.size() - 1)); }, 1520, true,
         true, NotSaving::No, "no final newline", false, keptAside("flawed")},
        {"an extra blank line at the end", [game](Scene& s) { writeMain(s, game + "\n"); }, 1520, true, true,
         NotSaving::No, "blank", false, keptAside("flawed")},
        {"an extra blank line inside", [game](Scene& s) { writeMain(s, replaced(game, "\nint", "\n\nint")); },
         1520, true, true, NotSaving::No, "corrupt", false, keptAside("corrupt")},
        {"CRLF line endings", [game](Scene& s) { writeMain(s, withCrlf(game)); }, 1520, true, true,
         NotSaving::No, "CRLF", false, keptAside("flawed")},
        {"one wrong checksum digit", [wrongDigit](Scene& s) { writeMain(s, wrongDigit); }, 1520, true, true,
         NotSaving::No, "checksum mismatch", false, keptAside("corrupt")},
        {"one changed body byte: the score record broken, the board whole",
         [game](Scene& s) { writeMain(s, replaced(game, "score 1520", "score 15x0")); }, std::nullopt, true,
         true, NotSaving::No, "corrupt", false, keptAside("corrupt")},
        {"a broken score record, filled in from the backup",
         [game, backupOnly](Scene& s) {
             backupOnly(s);
             writeMain(s, replaced(game, "score 1520", "score 15x0"));
         },
         1500, true, true, NotSaving::No, "backup", false, keptAside("corrupt")},
        {"cut short in the board record, with a backup",
         [game, backupOnly](Scene& s) {
             backupOnly(s);
             writeMain(s, game.substr(0, game.find("matrixdata") + 100));
         },
         1520, true, true, NotSaving::No, "truncated", false, keptAside("corrupt")},
        {"emptied by a crash of the file system, with a backup",
         [backupOnly](Scene& s) {
             backupOnly(s);
             writeMain(s, "");
         },
         1500, true, true, NotSaving::No, "backup"},
        {"written by a newer version",
         [game](Scene& s) { writeMain(s, replaced(game, "settings 1", "settings 2")); }, std::nullopt, false,
         false, NotSaving::Newer, "newer"},
        {"a record kind of a newer version",
         [game](Scene& s) {
             writeMain(s, withChecksum(game.substr(0, game.find("checksum")) + "float speed 1.5\n"));
         },
         1520, true, false, NotSaving::Newer, "float"},
        {"another game has the file open",
         [game](Scene& s) {
             writeMain(s, game);
             s.otherGame = std::make_unique<SettingsStore>();
             s.otherGame->open(s.path);
         },
         1520, true, false, NotSaving::InUse, "another game", false,
         [](const Scene& s) {
             // The game that holds it still saves.
             SettingsStore& other = *s.otherGame;
             other.setInt("score", 1600);
             EXPECT_TRUE(other.flush());
         }},
        {"a symbolic link to the file",
         [game](Scene& s) {
             writeMain(s, game);
             ASSERT_EQ(::rename(s.path.c_str(), s.dir.file("real.lumo").c_str()), 0);
             ASSERT_EQ(::symlink("real.lumo", s.path.c_str()), 0);
         },
         1520, true, true, NotSaving::No, "", false,
         [](const Scene& s) {
             EXPECT_TRUE(isLink(s.path)) << "the link was replaced by a file";
             EXPECT_TRUE(lumo_test::fileExists(s.dir.file("real.lumo.bak")));
         }},
        {"a read-only file",
         [game](Scene& s) {
             writeMain(s, game);
             ::chmod(s.path.c_str(), 0444);
         },
         1520, true, true, NotSaving::No, "", false,
         [](const Scene& s) { EXPECT_EQ(modeOf(s.path), 0444U); }},
        {"a 1 MB store: not ours",
         [backupOnly](Scene& s) {
             backupOnly(s);
             writeMain(s, savedGame(1520) + std::string(SettingsStore::kSizeCap, 'x'));
         },
         1500, true, true, NotSaving::No, "over 1 MB", false, keptAside("oversized")},
    };
}

TEST(SettingsSituations, ThePlayersBytesSurviveAndTheGameResumesWhatWasWhole) {
    for (const Situation& c : situations()) {
        SCOPED_TRACE(c.what);
        Scene scene;
        c.arrange(scene);
        LogCapture logs;
        {
            const AsOtherUser user(c.asOtherUser);
            SettingsStore store;
            store.open(scene.path);
            EXPECT_EQ(store.notSaving(), c.notSaving);
            if (*c.logged != '\0') {
                EXPECT_TRUE(logs.has(scene.path, c.logged)) << logs.all();
            }
            if (c.resumedScore) {
                EXPECT_EQ(store.getInt("score", -1), *c.resumedScore);
            } else {
                EXPECT_EQ(store.getInt("score", -1), -1);
            }
            EXPECT_EQ(store.getBytes("matrixdata") == kBoard, c.resumedBoard);

            store.setInt("score", 1540);  // the move, and its save
            EXPECT_EQ(store.flush(), c.saves);
            EXPECT_EQ(store.failedFlushes(), c.saves ? 0 : 1);
        }
        if (c.saves) {
            SettingsStore reopened;
            reopened.open(scene.path);
            EXPECT_EQ(reopened.getInt("score", 0), 1540) << "the move did not reach the file";
        }
        if (c.alsoCheck) c.alsoCheck(scene);
        if (c.asOtherUser) ::chmod(scene.path.c_str(), 0600);  // the owner looks
        if (!scene.original.empty()) {
            EXPECT_FALSE(filesHolding(scene.dir.path(), scene.original).empty())
                << "the player's bytes are gone";
        }
    }
}

TEST(SettingsFailures, AreCountedWhileTheyLastAndClearedByASave) {
    ScratchDir dir;
    LogCapture logs;
    const std::string path = dir.file("settings.lumo");
    SettingsStore store;
    store.open(path);
    store.setInt("score", 1);
    ASSERT_TRUE(store.flush());
    const std::string saved = lumo_test::readFile(path);

    // Grown past the cap: refused, the file left as the last good save.
    store.setBytes("huge", std::vector<unsigned char>(SettingsStore::kSizeCap, 0));
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.failedFlushes(), 2);
    EXPECT_TRUE(store.failing());
    EXPECT_TRUE(logs.has(path, "1 MB"));
    EXPECT_EQ(lumo_test::readFile(path), saved);

    store.setBytes("huge", {});
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.failing());
    EXPECT_EQ(store.failedFlushes(), 2);
}

TEST(SettingsBackup, IsTheSaveBeforeTheLast) {
    ScratchDir dir;
    LogCapture logs;
    const std::string path = dir.file("settings.lumo");
    SettingsStore store;
    store.open(path);
    for (int score : {10, 20, 30}) {
        store.setInt("score", score);
        ASSERT_TRUE(store.flush());
    }
    SettingsStore backup;
    ASSERT_TRUE(backup.parse(lumo_test::readFile(path + ".bak")));
    EXPECT_EQ(backup.getInt("score", 0), 20);
}

TEST(SettingsLock, IsReleasedWithTheStoreAndTakenByTheNext) {
    ScratchDir dir;
    LogCapture logs;
    const std::string path = dir.file("settings.lumo");
    auto first = std::make_unique<SettingsStore>();
    first->open(path);
    SettingsStore second;
    second.open(path);
    EXPECT_FALSE(second.saving());
    first.reset();  // the first game ends

    SettingsStore third;
    third.open(path);
    EXPECT_TRUE(third.saving());
    third.setInt("score", 5);
    EXPECT_TRUE(third.flush());
    second.setInt("score", 6);
    EXPECT_FALSE(second.flush()) << "a game that opened it in use stays read-only";
}

}  // namespace
