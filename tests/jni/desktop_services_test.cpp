// What the desktop's Java side does behind the calls: leaderboards in the settings store,
// shown in the window; addresses handed to the opener as one argument, and said in the window
// when no opener starts.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "JniGameFixture.h"
#include "best_scores.h"
#include "bridge/LumoPlatform.h"
#include "core/GameConfig.h"
#include "engine/input.h"
#include "engine/settings.h"
#include "java_frame_pump.h"
#include "notice_overlay.h"
#include "opener_notice.h"

namespace {

// Calls the game's platform functions and then looks at what the Java side left behind: files in a
// data directory of the test's own, a notice, or an overlay in the window. The set-up creates that
// directory and names it to Java in a system property before the first call. Tests that look at
// the window run a JavaFramePump frame after the call, since the pump is what brings Java's
// requests into the game.
class DesktopServicesTest : public JniGameTest {
protected:
    void SetUp() override {
        JniGameTest::SetUp();
        // A skip in the base set-up returns from that function alone; without this check the rest
        // would still run.
        if (IsSkipped()) return;
        // The random number keeps test processes that run side by side out of each other's files.
        dataDir = std::filesystem::temp_directory_path() /
                  ("lumo-jni-data-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(dataDir);
        jni_test::setSystemProperty("lumo.dataDir", dataDir.string());
    }
    void TearDown() override {
        // The notice and the opener property belong to the process, not to the fixture, so they
        // would otherwise carry over into the next test.
        lumo::notice::hide();
        jni_test::setSystemProperty("lumo.urlOpener", "");
        // With an error code, remove_all reports a failure instead of throwing. A skipped test
        // comes through here too, with `dataDir` still empty.
        std::error_code ignored;
        std::filesystem::remove_all(dataDir, ignored);
        JniGameTest::TearDown();
    }

    std::string settingsFile() const { return (dataDir / "settings.lumo").string(); }

    /// The scores the settings file holds, read as the next start would.
    std::map<std::string, int> storedScores() const {
        engine::SettingsStore reader;  // the game's store holds the lock: this one only reads
        reader.open(settingsFile());
        return lumo::host::bestScores(reader);
    }

    std::filesystem::path dataDir;
};

TEST_F(DesktopServicesTest, TheSettingsStoreKeepsTheBestScoreOfEachLeaderboard) {
    engine::SettingsStore::shared().open(settingsFile());
    // Classic gets 100, 50 and 300 and Bomb gets 7, so the highest of each, 300 and 7, must be
    // what the file holds.
    LumoPlatform::reportScore("classic", 100);
    LumoPlatform::reportScore("classic", 50);
    LumoPlatform::reportScore("bomb", 7);
    LumoPlatform::reportScore("classic", 300);
    LumoPlatform::showLeaderboards();
    EXPECT_EQ(storedScores(), (std::map<std::string, int>{{"bomb", 7}, {"classic", 300}}));
    // A default-constructed directory_iterator is the end, so the distance is the number of
    // entries in the directory.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dataDir), std::filesystem::directory_iterator()), 3)
        << "the store, its backup and its lock, and no file of the leaderboards' own";
}

TEST_F(DesktopServicesTest, OneBadByteBesideTheScoresKeepsEveryWholeScore) {
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the store opens it.
    std::ofstream(settingsFile(), std::ios::binary)
        << "lumo-settings 1\nint leaderboard.bomb 7000\nint leaderboard.classic 5000\nint sound\xff 1\n"
           "checksum 00000000\n";
    engine::SettingsStore::shared().open(settingsFile());
    // Ten is below the 5000 in the file. Had the bad byte cost the classic line, 10 would now be
    // stored as the best score.
    LumoPlatform::reportScore("classic", 10);
    EXPECT_EQ(storedScores(), (std::map<std::string, int>{{"bomb", 7000}, {"classic", 5000}}));
}

TEST_F(DesktopServicesTest, TheAddressIsTheOpenersOneArgumentNotShellText) {
    // The touch command creates a file named by its argument, so the file's name shows in what
    // form the address arrived.
    jni_test::setSystemProperty("lumo.urlOpener", "touch");
    // A shell would split this at ';', '&' and '|' and run the pieces.
    const std::filesystem::path address = dataDir / "page?a=1&b=2; c | d $(e)";
    LumoPlatform::openURL(address.string());
    // The opener runs on its own; give it a moment to create the file.
    for (int i = 0; i < 200 && !std::filesystem::exists(address); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_TRUE(std::filesystem::exists(address));
    // An address split into pieces could have left several files here, so the count matters as
    // well as the name.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(dataDir), std::filesystem::directory_iterator()),
        1);
}

TEST_F(DesktopServicesTest, TheLeaderboardsAreShownInTheWindowAndClosedByAClickOrTheBackKey) {
    runCountingScene();
    lumo::jni::JavaFramePump pump;
    LumoPlatform::reportScore(GameConfig::classicLeaderboardId, 4321);
    struct Case {
        const char* name;
        bool byClick;
    };
    for (const Case& c : {Case{"click", true}, Case{"back key", false}}) {
        LumoPlatform::showLeaderboards();
        EXPECT_EQ(pump.leaderboards(), nullptr) << c.name << ": shown before the pump";
        pump.frame();
        lumo::jni::LeaderboardOverlay* shown = pump.leaderboards();
        ASSERT_NE(shown, nullptr) << c.name;
        EXPECT_EQ(shown->classicScore(), "4321") << c.name;
        EXPECT_EQ(shown->bombScore(), "0") << c.name << ": no Bomb score yet";
        // Returning true means the key was used up: Enter is kept from the game while the overlay
        // is shown, yet does not close it.
        EXPECT_TRUE(pump.keyReleased(engine::KeyEnter)) << c.name << ": keys reached the game";
        EXPECT_NE(pump.leaderboards(), nullptr) << c.name << ": closed by Enter";
        if (c.byClick) {
            // Taps the centre of the running scene, so the click is not aimed at any button of the
            // overlay.
            tap(engine::Stage::shared().runningScene());
        } else {
            EXPECT_TRUE(pump.keyReleased(engine::KeyBack));
        }
        pump.frame();
        EXPECT_EQ(pump.leaderboards(), nullptr) << c.name;
        EXPECT_FALSE(pump.keyReleased(engine::KeyBack)) << c.name << ": the back key is the game's again";
    }
}

TEST_F(DesktopServicesTest, AnOpenerThatCannotStartIsToldInTheWindow) {
    // Nothing creates this path in the new directory, so starting the opener has to fail.
    jni_test::setSystemProperty("lumo.urlOpener", (dataDir / "no-such-opener").string());
    lumo::jni::JavaFramePump pump;
    for (const char* address :
         {"https://lumo.example/store/lumo-block-puzzle", "mailto:feedback@lumo.example"}) {
        LumoPlatform::openURL(address);
        pump.frame();
        EXPECT_EQ(lumo::notice::current(), lumo::notice::missingOpener(address)) << address;
        lumo::notice::hide();
    }
    // The last notice is hidden and no address has been opened since, so another frame must not
    // bring it back.
    pump.frame();
    EXPECT_EQ(lumo::notice::current(), "") << "told twice";
}

TEST_F(DesktopServicesTest, ARewardedVideoIsReadyWithoutAskingAtStartAndAfterEachShow) {
    // The fixture sets the load time to 0, so readiness can be asked for right after the call.
    jni_test::callVoid(kVideo, "preload");
    EXPECT_TRUE(LumoPlatform::isVedioAdReady()) << "nothing loaded at start";
    runCountingScene();
    lumo::jni::JavaFramePump pump;
    LumoPlatform::showVedioAd();
    pump.frame();
    ASSERT_NE(pump.overlay(), nullptr);
    tap(pump.overlay()->closeButton());
    pump.frame();
    EXPECT_TRUE(LumoPlatform::isVedioAdReady()) << "nothing loaded after a show";
    for (const std::string& call : jni_test::takeJavaCalls())
        EXPECT_NE(call, "loadRewardAd") << "the game asked";
}

}  // namespace
