// The lumo program itself, as a user or a script runs it.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display_fixture.h"

extern char** environ;

namespace lumo::desktop {
namespace {

// Starts the program with these arguments, waits for it to end and returns its exit status, or -1
// when it could not start or did not exit by itself. The list is taken by value because the
// program's own path is put in front of it.
int runLumo(std::vector<std::string> args) {
    args.insert(args.begin(), LUMO_EXECUTABLE);
    // These pointers reach into the strings of `args`, so they are gathered only after the insert,
    // which may move the strings. The closing null marks the end of the array for posix_spawn.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn reports failure through its return value. Passing environ hands on this
    // process's variables, which the test of --no-save needs for its XDG_DATA_HOME.
    if (posix_spawn(&pid, LUMO_EXECUTABLE, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // WEXITSTATUS means something only after a normal exit. A program killed by a signal gives -1,
    // so a crash cannot pass for one of the statuses 0, 1 or 2 that the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LumoExecutable, SavesAScreenshotOfTheFrameSize) {
    testing::TempDir dir;
    const std::string png = (dir.path() / "shot.png").string();
    ASSERT_EQ(runLumo({"--screenshot", png, "--frames", "3", "--frame", "540x960", "--no-java", "--settings",
                       (dir.path() / "settings.lumo").string()}),
              0);
    SDL_Surface* shot = IMG_Load(png.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, 540);
    EXPECT_EQ(shot->h, 960);
    SDL_FreeSurface(shot);
}

TEST(LumoExecutable, RunsTheScenarioBeforeTheFrames) {
    testing::TempDir dir;
    const std::string png = (dir.path() / "shot.png").string();
    const std::string good = (dir.path() / "good.lumo").string();
    const std::string bad = (dir.path() / "bad.lumo").string();
    // The temporary stream closes at the end of the statement, so the whole script is on disk
    // before the program starts. Its 90x160 frame differs from the 180x320 on the command line,
    // which shows which of the two is used.
    std::ofstream(good) << "frame 90 160\nsettings " << (dir.path() / "settings.lumo").string()
                        << "\nstore-int probe 1\nlaunch\nstep 2\n";
    std::ofstream(bad) << "launch\nno-such-command\n";

    ASSERT_EQ(runLumo({"--screenshot", png, "--frames", "1", "--frame", "180x320", "--script", good}), 0);
    SDL_Surface* shot = IMG_Load(png.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, 180) << "the host's view wins over the scenario's frame";
    SDL_FreeSurface(shot);
    // No --settings was passed in that run: the path stands only in the script, so the file's
    // existence shows that the script was carried out.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "settings.lumo"))
        << "the scenario's settings file is used";

    // The picture of the first run is still in the folder, so only the exit status tells success
    // from failure here.
    EXPECT_EQ(runLumo({"--screenshot", png, "--frames", "1", "--script", bad}), 1);
    EXPECT_EQ(
        runLumo({"--screenshot", png, "--frames", "1", "--script", (dir.path() / "none.lumo").string()}), 1);
}

TEST(LumoExecutable, PlaysOnAResCopyWhosePictureClaimsSixtyThousandPixelsASide) {
    testing::TempDir dir;
    // The resources are copied because the test overwrites one of them, and the source tree must
    // stay as it is.
    std::filesystem::copy(std::string(LUMO_SOURCE_ROOT) + "/res", dir.path() / "res",
                          std::filesystem::copy_options::recursive);
    // The menu's button picture: 33 bytes of header are enough to ask a decoder for 14 GB.
    const std::string header = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\xea\x60\0\0\xea\x60", 24) +
                               std::string("\x08\x06\0\0\0\0\0\0\0", 9);
    // Both parts of the header were built with explicit lengths, since a zero byte would otherwise
    // end the literal early. Binary mode keeps the bytes unchanged, and truncation leaves nothing
    // of the real picture behind them.
    std::ofstream(dir.path() / "res/gameui/btn_rect.png", std::ios::binary | std::ios::trunc) << header;
    const std::string png = (dir.path() / "shot.png").string();
    EXPECT_EQ(runLumo({"--screenshot", png, "--frames", "3", "--frame", "180x320", "--no-java", "--assets",
                       dir.path().string(), "--settings", (dir.path() / "settings.lumo").string()}),
              0);
}

TEST(LumoExecutable, NoSavePlaysWithoutTouchingTheDataFolder) {
    testing::TempDir dir;
    const char* before = std::getenv("XDG_DATA_HOME");
    // The text is copied before setenv, which may invalidate what getenv returned. Afterwards
    // `before` serves only to tell a variable that was set from one that was not.
    const std::string kept = before != nullptr ? before : "";
    ::setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
    const int status = runLumo({"--screenshot", (dir.path() / "shot.png").string(), "--frames", "60", "--frame",
                                "180x320", "--no-java", "--no-save"});
    if (before != nullptr) {
        ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
    } else {
        ::unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "lumo")) << "a settings folder was made";
}

TEST(LumoExecutable, RejectsBadArgumentsWithStatusTwo) {
    EXPECT_EQ(runLumo({"--frame", "big"}), 2);
    EXPECT_EQ(runLumo({"--help"}), 0);
}

TEST(LumoExecutable, FailsWhenTheScreenshotCannotBeWritten) {
    testing::TempDir dir;
    EXPECT_EQ(
        runLumo({"--screenshot", (dir.path() / "missing-dir" / "shot.png").string(), "--frames", "0",
                 "--frame", "90x160", "--no-java", "--settings", (dir.path() / "settings.lumo").string()}),
        1);
}

}  // namespace
}  // namespace lumo::desktop
