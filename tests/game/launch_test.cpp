// Launch: the design resolution, what launch sets up and stores, and the background.
#include <vector>

#include "GameTestFixture.h"
#include "app/GameApplication.h"
#include "model/PendingTileManager.h"

namespace {

// Runs the application's launch under different frames, stored settings and Java answers, then
// checks the view, the audio, the manager and the store it leaves behind. The launch helper starts
// the library and runs launchFinished, which does the launch work itself and is no mere query:
// each call counts as another launch. Whatever a launch should find, such as a host's view or a
// stored switch, therefore has to be in place before the helper is called.
class LaunchTest : public GameTestFixture {
protected:
    GameApplication& launch() {
        GameApplication* app = lumoStartLibrary();
        EXPECT_TRUE(app->launchFinished());
        return *app;
    }
};

// A frame in pixels, the visible size expected in design units, and the vertical offset that goes
// with it.
struct FrameCase {
    float width, height;
    float visibleWidth, visibleHeight;
    float offsetY;
};

TEST_F(LaunchTest, DesignResolutionFollowsTheFrameShape) {
    // At 1080 by 2340 the ratio is about 2.17, so the width stays 720, the height becomes 2340 /
    // 1.5 = 1560, and the offset is half the extra height, (1560 - 1280) / 2 = 140. With the
    // height fixed the width follows instead: 1280 * 1000 / 1800 = 711.111.
    const FrameCase cases[] = {
        {1080, 2340, 720, 1560, 140},      // tall: width fixed
        {1080, 1920, 720, 1280, 0},        // 1.78: height fixed
        {1000, 1800, 711.111f, 1280, 0},   // exactly 1.8 is not tall
        {1920, 1080, 2275.556f, 1280, 0},  // landscape: height fixed
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        restartProcess();
        // Made before launch, as a host would do it; otherwise launch would make its own window
        // and the frame of this row would not be used.
        engine::Stage::shared().createView("host view", {c.width, c.height}, 1.0f);
        launch();
        const engine::View& view = engine::Stage::shared().view();
        EXPECT_EQ(view.name(), "host view") << "an existing view is used";
        EXPECT_EQ(view.designSize(), (engine::Size2{720, 1280}));
        EXPECT_NEAR(view.visibleSize().width, c.visibleWidth, 0.01f);
        EXPECT_NEAR(view.visibleSize().height, c.visibleHeight, 0.01f);
        EXPECT_FLOAT_EQ(GameManage::shared().offsetY, c.offsetY);
    }
}

TEST_F(LaunchTest, WithoutAViewLaunchMakesTheWindow) {
    launch();
    ASSERT_TRUE(engine::Stage::shared().hasView());
    const engine::View& view = engine::Stage::shared().view();
    EXPECT_EQ(view.name(), "Lumo Block Puzzle");
    EXPECT_EQ(view.frameSize(), (engine::Size2{1080, 1920}));
    EXPECT_FLOAT_EQ(view.zoom(), 1.0f);
}

TEST_F(LaunchTest, LaunchSetsUpWhatTheScenesTakeForGranted) {
    launch();
    const engine::Stage& stage = engine::Stage::shared();
    EXPECT_DOUBLE_EQ(stage.frameInterval(), 1.0 / 60.0);
    EXPECT_EQ(engine::Assets::shared().searchPaths(),
              (std::vector<std::string>{"res/gameui", "res/snd", "res/common", "res/rate"}));
    EXPECT_NE(stage.runningScene(), nullptr);

    ASSERT_NE(gEnvObj().tileManager, nullptr);
    EXPECT_EQ(gEnvObj().tileManager->catalogue().size(), 12u);
    // The catalogue is filled at launch, but nothing has been dealt from it yet.
    EXPECT_TRUE(gEnvObj().tileManager->history().empty());

    const engine::MusicState& music = engine::Audio::shared().music();
    EXPECT_EQ(music.file, "bg.mp3");
    EXPECT_TRUE(music.loop && music.playing);
    EXPECT_FLOAT_EQ(music.volume, 0.2f);
    EXPECT_FLOAT_EQ(engine::Audio::shared().effectsVolume(), 0.5f);
    EXPECT_EQ(GameManage::shared().bannerHeight, 1) << "no Java side: isSignIn falls back to 1";
}

TEST_F(LaunchTest, TheBannerHeightComesFromTheJavaSideBeforeTheBannerShows) {
    engine::FakeJava& java = useFakeJava();
    java.declare("com/pellu/tools/utils", "isSignIn", "()I");
    java.declare("com/pellu/tools/utils", "playAd", "()V");
    // Differs from the fallback of 1, so the height seen below can only have come from this
    // answer.
    java.setResult("isSignIn", 150);
    launch();
    EXPECT_EQ(GameManage::shared().bannerHeight, 150);
    // The list is in call order: the height is asked for first, and playAd follows.
    EXPECT_EQ(java.calls(), (std::vector<std::string>{"isSignIn ()I", "playAd ()V"}));
}

TEST_F(LaunchTest, EveryLaunchCountsAndReadsTheRecordsWithoutResetting) {
    engine::SettingsStore& store = engine::SettingsStore::shared();
    store.setInt("playTimes", 5);
    MatrixData saved = MatrixData::initial();
    saved.score = 77;
    saved.cells[12] = 3;
    const auto* bytes = reinterpret_cast<const unsigned char*>(&saved);
    store.setBytes("matrixdata", std::vector<unsigned char>(bytes, bytes + sizeof saved));

    GameApplication& app = launch();
    PendingTileManager* catalogue = gEnvObj().tileManager;
    // A second launch on the same application, so playTimes goes from 5 to 6 in the helper and to
    // 7 here.
    EXPECT_TRUE(app.launchFinished());

    EXPECT_EQ(store.getInt("playTimes", 0), 7);
    EXPECT_EQ(GameManage::shared().playerMatrixData.score, 77);
    EXPECT_EQ(GameManage::shared().playerMatrixData.cells[12], 3);
    // The stored bytes are unchanged after both launches, so reading the record did not write back
    // an empty game.
    EXPECT_EQ(store.getBytes("matrixdata"), std::vector<unsigned char>(bytes, bytes + sizeof saved));
    EXPECT_EQ(gEnvObj().tileManager, catalogue) << "pieces may still point into the first catalogue";
}

TEST_F(LaunchTest, MusicSwitchedOffStillStartsAndStaysPausedAfterTheBackground) {
    const struct {
        int stored;
        bool resumes;
        float volume;
    } cases[] = {{0, false, 0.0f}, {1, true, 0.2f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "soundmusic " << c.stored);
        restartProcess();
        engine::SettingsStore::shared().setInt("soundmusic", c.stored);
        GameApplication& app = launch();
        // A reference to the live music state, so the checks after each change below see it
        // without fetching it again.
        const engine::MusicState& music = engine::Audio::shared().music();
        EXPECT_TRUE(music.playing);
        EXPECT_FLOAT_EQ(music.volume, c.volume);

        app.enteredBackground();
        EXPECT_TRUE(engine::Stage::shared().loopStopped());
        EXPECT_TRUE(music.paused) << "paused whatever the switch says";
        app.enteredForeground();
        EXPECT_FALSE(engine::Stage::shared().loopStopped());
        // With 0 stored the music is still paused in the foreground; with 1 it plays on.
        EXPECT_EQ(music.paused, !c.resumes);
    }
}

TEST_F(LaunchTest, GoingToTheBackgroundSavesWhatIsOnlyInMemory) {
    GameApplication& app = launch();
    // The launch count and a rating choice are set without a save of their own.
    engine::SettingsStore::shared().setInt("rate", 1);
    // The count is already 1 in memory, but the disk has no value yet and gives the default of 0.
    EXPECT_EQ(storeOnDisk().getInt("playTimes", 0), 0);
    app.enteredBackground();
    // Read from disk again, after the save, to see what a new process would find.
    const engine::SettingsStore disk = storeOnDisk();
    EXPECT_EQ(disk.getInt("playTimes", 0), 1);
    EXPECT_EQ(disk.getInt("rate", 0), 1);
}

TEST_F(LaunchTest, TheSurfaceAndTheOneApplication) {
    GameApplication* first = lumoStartLibrary();
    const engine::SurfaceAttributes s = first->surfaceAttributes();
    EXPECT_EQ(std::vector<int>({s.red, s.green, s.blue, s.alpha, s.depth, s.stencil, s.samples}),
              std::vector<int>({8, 8, 8, 8, 24, 8, 0}));
    EXPECT_EQ(engine::AppShell::current(), first);

    GameApplication* second = lumoStartLibrary();
    // The current shell must be the one returned by the latest call. Whether that is a different
    // object from the first is not checked.
    EXPECT_EQ(engine::AppShell::current(), second);
}

}  // namespace
