// The store on the files a player may really have: each situation starts from a saved
// Classic game at 1,520 points, opens the store on it, plays one move (a save), and then
// checks what the game resumed, whether the move reached the file, and that the player's
// original bytes still exist somewhere beside it.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "engine/settings.h"
#include "engine/settings_text.h"
#include "service_test_support.h"

// The test binary is linked with -Wl,--wrap=fchmod,--wrap=link: file systems that cannot
// chmod, or that have no hard links (FAT, a browser's).
namespace {
// Zero passes the call on to the real function; any other value is the errno that each call fails
// with. The main test sets both for one situation and puts them back to zero.
int fchmodFailsWith = 0;
int linkFailsWith = 0;
}  // namespace
// With --wrap the linker sends calls to fchmod to __wrap_fchmod and resolves __real_fchmod to the
// system's own. These exact C names must be visible to the linker, which is why the unnamed
// namespace is closed around them.
extern "C" int __real_fchmod(int fd, mode_t mode);   // NOLINT(bugprone-reserved-identifier)
extern "C" int __wrap_fchmod(int fd, mode_t mode) {  // NOLINT(bugprone-reserved-identifier)
    if (fchmodFailsWith == 0) return __real_fchmod(fd, mode);
    errno = fchmodFailsWith;
    return -1;
}
extern "C" int __real_link(const char* from, const char* to);   // NOLINT(bugprone-reserved-identifier)
extern "C" int __wrap_link(const char* from, const char* to) {  // NOLINT(bugprone-reserved-identifier)
    if (linkFailsWith == 0) return __real_link(from, to);
    errno = linkFailsWith;
    return -1;
}

namespace {

using engine::NotSaving;
using engine::SettingsStore;
using lumo_test::LogCapture;
using lumo_test::ScratchDir;

// Tests compare the loaded board with this value, so a missing or partly read board can't pass for
// a whole one.
const std::vector<unsigned char> kBoard(428, 0x07);

// Builds the text in a store that is never opened, so no file or lock is touched. The result ends
// with its checksum line and a newline, which the damaged variants below rely on.
std::string savedGame(int score) {
    SettingsStore store;
    store.setInt("score", score);
    store.setInt("soundmusic", 0);
    store.setBytes("matrixdata", kBoard);
    return store.serialise();
}

// Changes the first occurrence only. If `from` is absent, find gives npos and replace throws, so a
// situation can't silently run on undamaged text.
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
    // A directory that can't be opened yields a null entry at once, and the result is empty.
    while (const dirent* entry = listing != nullptr ? ::readdir(listing) : nullptr) {
        const std::string file = dir + "/" + entry->d_name;
        struct stat info {};
        // The type is checked before the content is read: lstat doesn't follow links, so a link is
        // not counted as a second copy, and a FIFO is skipped because reading one could block the
        // test.
        if (::lstat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && lumo_test::readFile(file) == bytes)
            found.push_back(entry->d_name);
    }
    if (listing != nullptr) ::closedir(listing);
    return found;
}

// Keeps the permission bits with set-id and sticky, without the file type. A path that can't be
// examined gives 0.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Uses lstat because stat would follow the link and describe its target.
bool isLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool isFifo(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

/// A listening Unix socket at `path` for the life of the object.
class SocketAt {
public:
    explicit SocketAt(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copies at most one byte less than the array holds; the address was zeroed, so the path
        // stays terminated.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        // It is bind that makes the socket node in the file system. Closing the descriptor doesn't
        // remove the node; that is left to the scratch directory.
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0)
            << std::strerror(errno);
    }
    ~SocketAt() { ::close(fd_); }
    SocketAt(const SocketAt&) = delete;
    SocketAt& operator=(const SocketAt&) = delete;

private:
    int fd_;
};

/// Runs the store as another user: root reads every file, so an owner-only file of root's
/// is what "unreadable" looks like to anyone else.
class AsOtherUser {
public:
    // Switches only when asked to and when running as root. Any other user can't switch, so the
    // situations that need this take away the owner's permissions instead.
    explicit AsOtherUser(bool wanted) : active_(wanted && ::geteuid() == 0) {
        // Only the effective user changes, which lets the destructor go back to root.
        if (active_ && ::seteuid(65534) != 0) active_ = false;
    }
    ~AsOtherUser() {
        // Without root back, the remaining tests would run as the wrong user and give misleading
        // results, so the run stops here.
        if (active_ && ::seteuid(0) != 0) std::abort();
    }
    AsOtherUser(const AsOtherUser&) = delete;
    AsOtherUser& operator=(const AsOtherUser&) = delete;

private:
    bool active_;
};

// The order of members matters: path is built from dir, and destruction runs backwards, so the
// second game and the socket are closed before the directory is removed.
struct Scene {
    ScratchDir dir;
    std::string path = dir.file("settings.lumo");  // what the game is pointed at
    std::string original;                          // the player's bytes before the game opens
    std::unique_ptr<SettingsStore> otherGame;      // a second game holding the file
    std::unique_ptr<SocketAt> socket;
};

// One row of the table: how the files are arranged, what the store must resume and report, and
// whether the next move must reach the disk. An empty `logged` skips the log check. When
// whilePlaying is set, notSaving describes the state after the move, and the store must still
// report No right after opening.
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
    std::function<void(Scene&)> whilePlaying = nullptr;  // between the start and the move
    int fchmodError = 0;                                 // what every fchmod fails with
    int linkError = 0;                                   // what every link fails with
};

// Remembers the bytes as well as writing them, because the test ends by searching the folder for
// an exact copy.
void writeMain(Scene& s, const std::string& text) {
    s.original = text;
    lumo_test::writeFile(s.path, text);
}

// The lambdas capture the texts by value, since these locals are gone by the time the rows run.
std::vector<Situation> situations() {
    const std::string game = savedGame(1520);
    const std::string older = savedGame(1500);  // the save before, as a backup
    std::string wrongDigit = game;
    // The text ends with a newline, so the character before it is the last checksum digit. A 0
    // becomes 1 and anything else becomes 0, so the digit is sure to change.
    wrongDigit[wrongDigit.size() - 2] = wrongDigit[wrongDigit.size() - 2] == '0' ? '1' : '0';
    auto backupOnly = [older](Scene& s) { lumo_test::writeFile(s.path + ".bak", older); };
    // Makes a check that some file holding the original bytes has a name beginning with
    // "settings.lumo.", the kind and a dash. The rest of the name is a time and so isn't compared.
    auto keptAside = [](const char* kind) {
        return [kind](const Scene& s) {
            bool found = false;
            for (const std::string& name : filesHolding(s.dir.path(), s.original))
                found = found || name.find(std::string("settings.lumo.") + kind + "-") == 0;
            EXPECT_TRUE(found) << "no settings.lumo." << kind << "-<time> holds the old bytes";
        };
    };
    // The first rows list their values in field order, the later ones name the fields; what a row
    // leaves out keeps its default. Files that differ only in their line endings or at the very
    // end are kept as "flawed", those with damage inside as "corrupt".
    return {
        {"an intact file", [game](Scene& s) { writeMain(s, game); }, 1520, true, true, NotSaving::No, ""},
        {"no file: a new game", [](Scene&) {}, std::nullopt, false, true, NotSaving::No, "not found"},
        {"no file, but its backup",
         [older](Scene& s) {
             // The player's only bytes are in the backup here, so those are what must still exist
             // after the move has been saved.
             s.original = older;
             lumo_test::writeFile(s.path + ".bak", older);
         },
         1500, true, true, NotSaving::No, "backup"},
        {"unreadable (another user's own file)",
         [game](Scene& s) {
             // Run by root, the file is root's alone and the store runs as another user; run by
             // anyone else, mode 0 shuts out even the owner. The folder is opened to all because
             // mkdtemp makes it private, and the other user couldn't even enter it.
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
             // The same damage as in the row before, now with a backup: the broken score is taken
             // from there as 1500 instead of being lost.
             backupOnly(s);
             writeMain(s, replaced(game, "score 1520", "score 15x0"));
         },
         1500, true, true, NotSaving::No, "backup", false, keptAside("corrupt")},
        {"cut short in the board record, with a backup",
         [game, backupOnly](Scene& s) {
             // The cut falls inside the board record, after the score. The result mixes two files:
             // 1520 from the damaged one and the board from the backup, which on its own would
             // have given 1500.
             backupOnly(s);
             writeMain(s, game.substr(0, game.find("matrixdata") + 100));
         },
         1520, true, true, NotSaving::No, "truncated", false, keptAside("corrupt")},
        {"emptied by a crash of the file system, with a backup",
         [backupOnly](Scene& s) {
             // With empty text there are no original bytes to look for, so the final search is
             // skipped and only the resumed backup counts.
             backupOnly(s);
             writeMain(s, "");
         },
         1500, true, true, NotSaving::No, "backup"},
        {"written by a newer version",
         [game](Scene& s) {
             // The changed text is signed again, so its checksum matches and version 2 can be
             // believed. Without a new checksum it would count as damage, as the row with version
             // 3 shows.
             writeMain(s, withChecksum(
                              replaced(game.substr(0, game.find("checksum")), "settings 1", "settings 2")));
         },
         std::nullopt, false, false, NotSaving::Newer, "newer"},
        {"a record kind of a newer version",
         [game](Scene& s) {
             // The header is still version 1 and the checksum is right; only the last record is of
             // an unknown kind. The known records are resumed, but the file must not be written.
             writeMain(s, withChecksum(game.substr(0, game.find("checksum")) + "float speed 1.5\n"));
         },
         1520, true, false, NotSaving::Newer, "float"},
        {"another game has the file open",
         [game](Scene& s) {
             writeMain(s, game);
             // This store opens the file first and stays alive in the scene, so the store under
             // test finds it in use.
             s.otherGame = std::make_unique<SettingsStore>();
             s.otherGame->open(s.path);
         },
         1520, true, false, NotSaving::InUse, "another game", false,
         [](const Scene& s) {
             // The game that holds it still saves.
             SettingsStore& other = *s.otherGame;
             // Changing the store through a const Scene works because a const unique_ptr still
             // points to a store that isn't const.
             other.setInt("score", 1600);
             EXPECT_TRUE(other.flush());
         }},
        {"a symbolic link to the file",
         [game](Scene& s) {
             writeMain(s, game);
             // The bytes move to real.lumo and the link takes the old name. Its target is
             // relative, so it is resolved from the link's own folder.
             ASSERT_EQ(::rename(s.path.c_str(), s.dir.file("real.lumo").c_str()), 0);
             ASSERT_EQ(::symlink("real.lumo", s.path.c_str()), 0);
         },
         1520, true, true, NotSaving::No, "", false,
         [](const Scene& s) {
             EXPECT_TRUE(isLink(s.path)) << "the link was replaced by a file";
             // The backup must sit beside the real file and carry its name, not the name of the
             // link.
             EXPECT_TRUE(lumo_test::fileExists(s.dir.file("real.lumo.bak")));
         }},
        {"a read-only file",
         [game](Scene& s) {
             // The mode forbids writing to the file, yet the move must be saved and the result
             // must be 0444 again.
             writeMain(s, game);
             ::chmod(s.path.c_str(), 0444);
         },
         1520, true, true, NotSaving::No, "", false,
         [](const Scene& s) { EXPECT_EQ(modeOf(s.path), 0444U); }},
        {"a 1 MB store: not ours",
         [backupOnly](Scene& s) {
             backupOnly(s);
             // The text begins with a whole game at 1,520, but the padding alone is as long as the
             // cap. Resuming 1500 shows that nothing was taken from the oversized file.
             writeMain(s, savedGame(1520) + std::string(SettingsStore::kSizeCap, 'x'));
         },
         1500, true, true, NotSaving::No, "over 1 MB", false, keptAside("oversized")},
        {.what = "a corrupt header saying version 3: damaged, not newer",
         .arrange = [game](Scene& s) { writeMain(s, replaced(game, "settings 1", "settings 3")); },
         .resumedScore = 1520,
         .resumedBoard = true,
         .saves = true,
         .notSaving = NotSaving::No,
         .logged = "checksum mismatch",
         .alsoCheck = keptAside("corrupt")},
        {.what = "a FIFO as the file",
         .arrange = [](Scene& s) { ASSERT_EQ(::mkfifo(s.path.c_str(), 0600), 0); },
         .resumedScore = std::nullopt,
         .resumedBoard = false,
         .saves = false,
         .notSaving = NotSaving::NotAFile,
         .logged = "FIFO",
         .alsoCheck = [](const Scene& s) { EXPECT_TRUE(isFifo(s.path)) << "the FIFO was moved"; }},
        {.what = "a FIFO as the lock",
         .arrange =
             [game](Scene& s) {
                 // Opening a FIFO can wait for a peer without end, so the store has to refuse it
                 // as a lock. It still resumes the game but doesn't save without a lock.
                 writeMain(s, game);
                 ASSERT_EQ(::mkfifo((s.path + ".lock").c_str(), 0600), 0);
             },
         .resumedScore = 1520,
         .resumedBoard = true,
         .saves = false,
         .notSaving = NotSaving::NoLock,
         .logged = "cannot lock"},
        {.what = "a FIFO as the backup, the file missing",
         .arrange = [](Scene& s) { ASSERT_EQ(::mkfifo((s.path + ".bak").c_str(), 0600), 0); },
         .resumedScore = std::nullopt,
         .resumedBoard = false,
         .saves = true,
         .notSaving = NotSaving::No,
         .logged = "not found",
         .alsoCheck = [](const Scene& s) { EXPECT_TRUE(isFifo(s.path + ".bak")) << "the FIFO was removed"; }},
        {.what = "a socket as the file",
         .arrange = [](Scene& s) { s.socket = std::make_unique<SocketAt>(s.path); },
         .resumedScore = std::nullopt,
         .resumedBoard = false,
         .saves = false,
         .notSaving = NotSaving::NotAFile,
         .logged = "socket"},
        {.what = "a device node as the file (as /dev/null would be)",
         .arrange =
             [](Scene& s) {
                 // Only root makes device nodes; others see a FIFO, which takes the same path.
                 if (::mknod(s.path.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) {
                     ASSERT_EQ(::mkfifo(s.path.c_str(), 0600), 0);
                 }
             },
         .resumedScore = std::nullopt,
         .resumedBoard = false,
         .saves = false,
         .notSaving = NotSaving::NotAFile,
         .logged = "not a settings file",
         .alsoCheck =
             [](const Scene& s) {
                 // Looks at the node itself with lstat: it must still be there and must not have
                 // been replaced by a regular file.
                 struct stat info {};
                 ASSERT_EQ(::lstat(s.path.c_str(), &info), 0) << "the node was moved";
                 EXPECT_FALSE(S_ISREG(info.st_mode));
                 EXPECT_FALSE(lumo_test::fileExists(s.path + ".lock")) << "a lock was made beside it";
             }},
        {.what = "a directory as the lock",
         .arrange =
             [game](Scene& s) {
                 writeMain(s, game);
                 ASSERT_EQ(::mkdir((s.path + ".lock").c_str(), 0755), 0);
             },
         .resumedScore = 1520,
         .resumedBoard = true,
         .saves = false,
         .notSaving = NotSaving::NoLock,
         .logged = "cannot lock"},
        {.what = "another user's owner-only lock",
         .arrange =
             [game](Scene& s) {
                 // The settings file is readable by all and only the lock is closed to the other
                 // user. Otherwise the store would report Unreadable and never show how it treats
                 // the lock.
                 writeMain(s, game);
                 ::chmod(s.path.c_str(), 0666);
                 lumo_test::writeFile(s.path + ".lock", "");
                 ::chmod((s.path + ".lock").c_str(), ::geteuid() == 0 ? 0600 : 0);
                 ::chmod(s.dir.path().c_str(), 0777);
             },
         .resumedScore = 1520,
         .resumedBoard = true,
         .saves = false,
         .notSaving = NotSaving::NoLock,
         .logged = "cannot lock",
         .asOtherUser = true},
        {.what = "a dangling link as the lock",
         .arrange =
             [game](Scene& s) {
                 // Opening a dangling link with O_CREAT would create its target, so the check
                 // looks for that target by name.
                 writeMain(s, game);
                 ASSERT_EQ(::symlink("made-by-the-lock", (s.path + ".lock").c_str()), 0);
             },
         .resumedScore = 1520,
         .resumedBoard = true,
         .saves = false,
         .notSaving = NotSaving::NoLock,
         .logged = "cannot lock",
         .alsoCheck =
             [](const Scene& s) {
                 EXPECT_FALSE(lumo_test::fileExists(s.dir.file("made-by-the-lock")))
                     << "the link's target was made";
             }},
        {.what = "a save put there while the game plays",
         .arrange = [](Scene&) {},
         .resumedScore = std::nullopt,
         .resumedBoard = false,
         .saves = false,
         .notSaving = NotSaving::ChangedOnDisk,
         .logged = "not overwriting",
         .whilePlaying = [](Scene& s) { writeMain(s, savedGame(850)); }},
        {.what = "a save put there while the game plays, its folder missing at the start",
         .arrange = [](Scene& s) { s.path = s.dir.file("lumo/settings.lumo"); },
         .resumedScore = std::nullopt,
         .resumedBoard = false,
         .saves = false,
         .notSaving = NotSaving::ChangedOnDisk,
         .logged = "not overwriting",
         .whilePlaying =
             [](Scene& s) {
                 // The folder appears only after the store has opened a path inside a missing one.
                 // The store must notice the new file at the move and leave it alone.
                 ASSERT_EQ(::mkdir(s.dir.file("lumo").c_str(), 0755), 0);
                 writeMain(s, savedGame(850));
             }},
        {.what = "an owner-only file on a file system that cannot chmod",
         .arrange =
             [game](Scene& s) {
                 // Every fchmod fails here, so mode 0600 can't be set afterwards and the new file
                 // has to be created with it.
                 writeMain(s, game);
                 ::chmod(s.path.c_str(), 0600);
             },
         .resumedScore = 1520,
         .resumedBoard = true,
         .saves = true,
         .notSaving = NotSaving::No,
         .logged = "",
         .alsoCheck = [](const Scene& s) { EXPECT_EQ(modeOf(s.path), 0600U) << "created with another mode"; },
         .fchmodError = ENOSYS},
        {.what = "a damaged file on a file system without hard links: its bytes are copied aside",
         .arrange = [wrongDigit](Scene& s) { writeMain(s, wrongDigit); },
         .resumedScore = 1520,
         .resumedBoard = true,
         .saves = true,
         .notSaving = NotSaving::No,
         .logged = "checksum mismatch",
         .alsoCheck = keptAside("corrupt"),
         .linkError = EMLINK},
    };
}

TEST(SettingsSituations, ThePlayersBytesSurviveAndTheGameResumesWhatWasWhole) {
    for (const Situation& c : situations()) {
        SCOPED_TRACE(c.what);
        Scene scene;
        c.arrange(scene);
        // Noted before the store opens, because opening or saving may itself create the file.
        const bool existed = lumo_test::fileExists(scene.path);
        // Capture starts after the arrangement, so messages from a second game opened there don't
        // count.
        LogCapture logs;
        // Set only now, so that the arrangement itself runs with the real calls.
        fchmodFailsWith = c.fchmodError;
        linkFailsWith = c.linkError;
        {
            // Declared before the store and so destroyed after it: the store closes while the
            // other user is still in effect, and only then does root return.
            const AsOtherUser user(c.asOtherUser);
            SettingsStore store;
            store.open(scene.path);
            // A save dropped in during play can't be known yet, so those rows must start out as
            // able to save.
            EXPECT_EQ(store.notSaving(), c.whilePlaying ? NotSaving::No : c.notSaving);
            // Applies to a file that was there, may be written and was not intact. A missing file
            // has nothing to rescue, and an intact one needs no rewriting at the start.
            if (c.saves && existed &&
                engine::readSettingsText(scene.original).state != engine::SettingsTextState::Intact) {
                // Rescued at the start: a game killed before its first move keeps it.
                EXPECT_EQ(lumo_test::readFile(scene.path), store.serialise()) << "the rescue is not on disk";
            }
            // Runs after the opening checks and before the first save, the only moment when a
            // foreign file can surprise the store.
            if (c.whilePlaying) c.whilePlaying(scene);
            if (c.resumedScore) {
                // No situation stores -1, so this default tells a missing score from a saved one.
                EXPECT_EQ(store.getInt("score", -1), *c.resumedScore);
            } else {
                EXPECT_EQ(store.getInt("score", -1), -1);
            }
            EXPECT_EQ(store.getBytes("matrixdata") == kBoard, c.resumedBoard);

            store.setInt("score", 1540);  // the move, and its save
            EXPECT_EQ(store.flush(), c.saves);
            // There has been exactly one flush, so the count is 0 or 1.
            EXPECT_EQ(store.failedFlushes(), c.saves ? 0 : 1);
            EXPECT_EQ(store.notSaving(), c.notSaving);
            if (*c.logged != '\0') {
                EXPECT_TRUE(logs.has(scene.path, c.logged)) << logs.all();
            }
        }
        // Back to the real calls before the file is opened again and before the next situation is
        // arranged.
        fchmodFailsWith = 0;
        linkFailsWith = 0;
        if (c.saves) {
            // A fresh store reads the move from disk; the value in the first store's memory would
            // prove nothing. That store has closed by now and given up its lock.
            SettingsStore reopened;
            reopened.open(scene.path);
            EXPECT_EQ(reopened.getInt("score", 0), 1540) << "the move did not reach the file";
        }
        // Comes before the chmod below, which would hide the mode that some checks look at.
        if (c.alsoCheck) c.alsoCheck(scene);
        if (c.asOtherUser) ::chmod(scene.path.c_str(), 0600);  // the owner looks
        if (!scene.original.empty()) {
            // Taken from the path and not from the scratch directory, because one situation keeps
            // its file in a subfolder.
            const std::string folder = scene.path.substr(0, scene.path.rfind('/'));
            EXPECT_FALSE(filesHolding(folder, scene.original).empty()) << "the player's bytes are gone";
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
    // The bytes of a good save, which the refused ones below must leave exactly as they are.
    const std::string saved = lumo_test::readFile(path);

    // Grown past the cap: refused, the file left as the last good save.
    store.setBytes("huge", std::vector<unsigned char>(SettingsStore::kSizeCap, 0));
    // Flushed twice to show that the failed data still counts as unsaved: the second call tries
    // again and fails again, which makes the count 2.
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(store.failedFlushes(), 2);
    EXPECT_TRUE(store.failing());
    EXPECT_TRUE(logs.has(path, "1 MB"));
    EXPECT_EQ(lumo_test::readFile(path), saved);

    // Emptying the record brings the text back under the cap, so the next flush succeeds.
    store.setBytes("huge", {});
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.failing());
    // A good save ends failing() but doesn't lower failedFlushes(), which keeps its total.
    EXPECT_EQ(store.failedFlushes(), 2);
}

TEST(SettingsBackup, IsTheSaveBeforeTheLast) {
    ScratchDir dir;
    LogCapture logs;
    const std::string path = dir.file("settings.lumo");
    SettingsStore store;
    store.open(path);
    // After the third save the file holds 30 and the backup 20; the 10 is gone.
    for (int score : {10, 20, 30}) {
        store.setInt("score", score);
        ASSERT_TRUE(store.flush());
    }
    SettingsStore backup;
    // Parses the bytes directly, so the backup isn't opened as a settings file of its own.
    ASSERT_TRUE(backup.parse(lumo_test::readFile(path + ".bak")));
    EXPECT_EQ(backup.getInt("score", 0), 20);
}

TEST(SettingsLock, IsReleasedWithTheStoreAndTakenByTheNext) {
    ScratchDir dir;
    LogCapture logs;
    const std::string path = dir.file("settings.lumo");
    // On the heap, so that the test can end this game while the second one is still alive.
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
    // The lock passed to the third store. The second, refused when it opened, must not start
    // saving later, or two games would write the same file.
    second.setInt("score", 6);
    EXPECT_FALSE(second.flush()) << "a game that opened it in use stays read-only";
}

}  // namespace

namespace {

TEST(SettingsAside, KeepsTheNewestFewOfEachKindWithinATotal) {
    ScratchDir dir;
    LogCapture logs;
    const std::string path = dir.file("settings.lumo");
    // Each is 1.5 MiB: two make 3 MiB and fit into the 4 MiB total, three make 4.5 MiB and don't.
    const std::string big(1536 * 1024, 'x');  // three of these pass the total
    // Files kept by earlier starts; "-10" is newer than "-9".
    for (const char* name :
         {"corrupt-20200101T000000", "corrupt-20200101T000000-9", "corrupt-20200101T000000-10",
          "corrupt-20210101T000000", "flawed-20190101T000000"})
        lumo_test::writeFile(path + "." + name, "old");
    for (const char* name :
         {"oversized-20180101T000000", "oversized-20180101T000001", "oversized-20180101T000002"})
        lumo_test::writeFile(path + "." + name, big);
    // It has no checksum line, so opening sets it aside as a fifth "corrupt" file beside the four
    // old ones.
    lumo_test::writeFile(path, "lumo-settings 1\nint score 5\n");  // cut short: set aside now

    SettingsStore store;
    store.open(path);
    ASSERT_TRUE(store.saving());

    std::vector<std::string> corrupt;
    long long total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name.find(".corrupt-") != std::string::npos) corrupt.push_back(name);
        // Picks out the files set aside by the start of their time stamp; the settings file, its
        // backup and its lock have none in their names.
        if (name.find("-20") != std::string::npos) total += static_cast<long long>(entry.file_size());
    }
    // Directory order isn't defined, so the names are sorted before they are compared by position.
    std::sort(corrupt.begin(), corrupt.end());
    // Of five, three remain: the plain one and "-9" go. As text "-10" sorts before "-9", so the
    // store must compare these endings as numbers to keep the right one.
    ASSERT_EQ(corrupt.size(), 3U);
    EXPECT_EQ(corrupt[0], "settings.lumo.corrupt-20200101T000000-10");
    EXPECT_EQ(corrupt[1], "settings.lumo.corrupt-20210101T000000");
    // The file set aside now has a later time than the others and so sorts last.
    EXPECT_GT(corrupt[2], "settings.lumo.corrupt-20210101T000000") << "the file set aside now is not kept";
    // Older than each of the corrupt files, two of which were removed, yet it stays because the
    // limit counts each kind by itself.
    EXPECT_TRUE(lumo_test::fileExists(path + ".flawed-20190101T000000"));
    EXPECT_LE(total, 4LL << 20) << "over the documented total";
    EXPECT_TRUE(lumo_test::fileExists(path + ".oversized-20180101T000002"));
    // To get under the total, the oldest of the big files has to go while the newest stays.
    EXPECT_FALSE(lumo_test::fileExists(path + ".oversized-20180101T000000"));
}

}  // namespace
