// What the window says about saving: once when the store will not save, and for as long as
// saves fail, gone after the next good save.
#include "save_notice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "engine/context.h"
#include "engine/platform.h"
#include "notice_overlay.h"

namespace lumo::desktop {
namespace {

// The notice line and its mark are reached through free functions and the backend through a shared
// object, so all three outlast a single test. SetUp and TearDown bracket each test so that none
// sees what another left behind.
class SaveNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Platform::shared().setBackend(std::make_unique<engine::RecordingPlatform>());
        // mkdtemp replaces the X's in place, so it needs a writable array and not a string
        // literal. The pointer it returns leads into this array; assigning it to the path copies
        // the text before the array goes out of scope.
        char pattern[] = "/tmp/lumo-notice-XXXXXX";
        dir = ::mkdtemp(pattern);
    }
    void TearDown() override {
        // Both have to be cleared: the first test expects an empty line and an empty mark before
        // anything has gone wrong.
        notice::hide();
        notice::setMark("");
        std::filesystem::remove_all(dir);
    }
    engine::EngineContext engine;  // its own log, as the test's
    std::filesystem::path dir;
};

TEST_F(SaveNoticeTest, AStoreThatWillNotSaveSaysSoOnceAndNotAsAFailure) {
    const std::string path = (dir / "settings.lumo").string();
    engine::SettingsStore firstWindow;
    firstWindow.open(path);
    // Opened while firstWindow is still alive on the same path, which makes this the store that
    // will not save. Swapping the two open calls would swap their roles.
    engine::SettingsStore secondWindow;
    secondWindow.open(path);

    announceSaving(firstWindow);
    EXPECT_EQ(notice::current(), "");
    EXPECT_EQ(notice::mark(), "");
    announceSaving(secondWindow);
    EXPECT_EQ(notice::current(), "Already open in another window: not saving");
    EXPECT_EQ(notice::mark(), "Not saving");

    SaveFailureNotice failures;
    // The refused flush must not be reported as a failed save: update has to leave the line that
    // announceSaving put up.
    EXPECT_FALSE(secondWindow.flush());
    failures.update(secondWindow);
    EXPECT_EQ(notice::current(), "Already open in another window: not saving");
}

TEST_F(SaveNoticeTest, FailingSavesShowUntilASaveSucceeds) {
    const std::filesystem::path folder = dir / "later";
    engine::SettingsStore store;
    // The folder does not exist yet, so the first two flushes fail until the last step creates it.
    store.open((folder / "settings.lumo").string());
    SaveFailureNotice failures;

    struct Step {
        const char* what;
        bool folderExists;
        const char* shown;
        const char* mark;
    };
    // The steps share one store and one notice object, so their order matters: the second failure
    // must keep the line up, and the good save must clear both line and mark.
    for (const Step& step :
         {Step{"a save into a missing folder", false, "Saving failed: its folder is missing", "Not saving"},
          Step{"another failure", false, "Saving failed: its folder is missing", "Not saving"},
          Step{"the folder is back", true, "", ""}}) {
        SCOPED_TRACE(step.what);
        if (step.folderExists) std::filesystem::create_directories(folder);
        EXPECT_EQ(store.flush(), step.folderExists);
        failures.update(store);
        EXPECT_EQ(notice::current(), step.shown);
        EXPECT_EQ(notice::mark(), step.mark);
    }
}

TEST_F(SaveNoticeTest, AFileWrittenBySomethingElseWhilePlayingIsToldWhenItHappens) {
    const std::string path = (dir / "settings.lumo").string();
    engine::SettingsStore store;
    store.open(path);
    SaveFailureNotice failures;
    failures.update(store);
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // flush looks at the file.
    std::ofstream(path) << "another program's bytes\n";
    EXPECT_FALSE(store.flush());
    failures.update(store);
    EXPECT_EQ(notice::current(), "Saved game changed elsewhere: not saving");
    EXPECT_EQ(notice::mark(), "Not saving");
}

TEST_F(SaveNoticeTest, EveryReasonForNotSavingHasAShortLine) {
    // Both kinds of cause go into one list, so a refusal may not read like a failure either.
    std::vector<std::string> lines;
    for (engine::NotSaving why :
         {engine::NotSaving::InUse, engine::NotSaving::Unreadable, engine::NotSaving::Newer,
          engine::NotSaving::CannotSetAside, engine::NotSaving::NotAFile, engine::NotSaving::NoLock,
          engine::NotSaving::ChangedOnDisk})
        lines.push_back(notSavingNotice(why));
    for (engine::SaveFailure why :
         {engine::SaveFailure::NoSpace, engine::SaveFailure::ReadOnly, engine::SaveFailure::NoPermission,
          engine::SaveFailure::NoFolder, engine::SaveFailure::Other})
        lines.push_back(savingFailedNotice(why));
    for (const std::string& line : lines) {
        EXPECT_FALSE(line.empty());
        // The limit counts bytes: "Already open in another window: not saving" takes 42 of the 44.
        EXPECT_LE(line.size(), 44U) << line << ": the notice bar is one line on a phone-sized frame";
    }
    // A set drops duplicates, so its size matches the list's only when all 12 lines differ.
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size())
        << "two causes read alike";
    EXPECT_EQ(notSavingNotice(engine::NotSaving::No), "");
}

}  // namespace
}  // namespace lumo::desktop
