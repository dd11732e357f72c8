// The main menu: the quit question on the back key, the sound and music switches and the
// rate button.
#include <string>
#include <vector>

#include "SceneTestFixture.h"
#include "UiTestFixture.h"
#include "app/GameApplication.h"
#include "core/GameConfig.h"
#include "ui/CommonSure.h"
#include "ui/LumoMainMenuSence.h"

namespace {

// Each test starts with a menu running on the stage and works on it through presses, touches and
// keys. The results are read from the shared settings, the recorded sounds and Java calls, and the
// state of the stage.
class MainMenuTest : public UiTestFixture {
protected:
    void SetUp() override {
        UiTestFixture::SetUp();
        // Set before the menu is built, so the answer is the same whenever the menu asks for it.
        java->setResult("isSignIn", 1);
        engine::Scene* scene = LumoMainMenuSence::createScene();
        ASSERT_NE(scene, nullptr);
        engine::Stage::shared().runScene(scene);
        menu = dynamic_cast<LumoMainMenuSence*>(scene->childByTag(LumoMainMenuSence::kLayerTag));
        ASSERT_NE(menu, nullptr);
        takeSounds();
    }

    // Searches the menu's children anew on each call, since a question disappears once it is
    // answered and an earlier pointer would be stale.
    [[nodiscard]] std::vector<CommonSure*> questions() const { return childrenOfType<CommonSure>(menu); }

    LumoMainMenuSence* menu = nullptr;
};

TEST_F(MainMenuTest, TheBackKeysOpenOneQuitQuestionAndOtherKeysNothing) {
    struct Case {
        int key;
        bool opens;
    };
    // The three named keys open the question, the plain numbers do not. Each opening case answers
    // No at the end, so the next one starts with the menu free again.
    const Case cases[] = {{engine::KeyBack, true},
                          {engine::KeyBackspace, true},
                          {engine::KeyEnter, true},
                          {0, false},
                          {5, false},
                          {8, false},
                          {11, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        engine::Stage::shared().keyReleased(c.key);
        engine::Stage::shared().keyReleased(c.key);  // a second press while the question is open
        const std::vector<CommonSure*> open = questions();
        ASSERT_EQ(open.size(), c.opens ? 1u : 0u);
        if (!c.opens) continue;
        EXPECT_EQ(open[0]->order(), 350);
        // While the question is open the menu takes no keys, which is why the second press adds no
        // second question. Closing it has to turn them on again, or the back key would stay dead.
        EXPECT_FALSE(menu->keyInputEnabled());
        press(open[0], "btnno");
        EXPECT_TRUE(questions().empty());
        EXPECT_TRUE(menu->keyInputEnabled());
        EXPECT_FALSE(engine::Stage::shared().mainLoopEnded());
    }
}

TEST_F(MainMenuTest, YesEndsTheMainLoopAndClosesTheQuestion) {
    engine::Stage::shared().keyReleased(engine::KeyBack);
    ASSERT_EQ(questions().size(), 1u);
    press(questions()[0], "btnyes");
    EXPECT_TRUE(engine::Stage::shared().mainLoopEnded());
    EXPECT_TRUE(questions().empty());
}

TEST_F(MainMenuTest, TheQuestionTakesEveryTouchAwayFromTheMenu) {
    engine::Stage::shared().keyReleased(engine::KeyBack);
    // Touches the exact spot of the sound button below the question; if the touch got through,
    // SoundOn would flip and a click would sound.
    touchAt(worldCentre(button(menu, "btnsound")));
    EXPECT_TRUE(GameManage::shared().SoundOn);
    EXPECT_TRUE(takeSounds().empty());
    ASSERT_EQ(questions().size(), 1u);
}

TEST_F(MainMenuTest, ATouchThatLeavesTheButtonDoesNotAnswer) {
    engine::Stage::shared().keyReleased(engine::KeyBack);
    const engine::Vec2 yes = worldCentre(button(questions()[0], "btnyes"));
    // The touch begins on Yes but ends near the corner of the screen. Only a release on the button
    // counts as an answer, so the question stays open.
    engine::Stage::shared().touchDesign(engine::TouchPhase::Began, 0, yes);
    engine::Stage::shared().touchDesign(engine::TouchPhase::Ended, 0, {5.0f, 5.0f});
    EXPECT_FALSE(engine::Stage::shared().mainLoopEnded());
    EXPECT_EQ(questions().size(), 1u);
}

struct SwitchCase {
    const char* button;
    const char* key;
    // A pointer to the member, so that one test body can read either flag of GameManage.
    bool GameManage::*flag;
    float onVolume;
    const char* onFrame;
    const char* offFrame;
};

class MainMenuSwitchTest : public MainMenuTest, public ::testing::WithParamInterface<SwitchCase> {
protected:
    [[nodiscard]] float volume() const {
        // Effects and music have separate volumes; the settings key decides which one this case
        // watches.
        return std::string(GetParam().key) == "soundeffect" ? engine::Audio::shared().effectsVolume()
                                                            : engine::Audio::shared().music().volume;
    }
};

TEST_P(MainMenuSwitchTest, EachPressTogglesTheVolumeTheStoredSettingAndTheFrame) {
    const SwitchCase c = GetParam();
    engine::ui::Button* toggle = button(menu, c.button);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->normalImage().name, c.onFrame);

    // The switch starts out on, as the frame check above requires, so the first press turns it
    // off. The third shows that it can be turned off again after being on.
    for (const bool expectOn : {false, true, false}) {
        press(menu, c.button);
        EXPECT_EQ(GameManage::shared().*c.flag, expectOn);
        EXPECT_FLOAT_EQ(volume(), expectOn ? c.onVolume : 0.0f);
        // Reads the store back from disk, not from memory. The default of -1 tells a setting that
        // was not written from a stored 0.
        EXPECT_EQ(storeOnDisk().getInt(c.key, -1), expectOn ? 1 : 0);  // flushed at once
        EXPECT_EQ(toggle->normalImage().name, expectOn ? c.onFrame : c.offFrame);
        EXPECT_EQ(toggle->normalImage().source, engine::ui::ImageSource::Frame);
    }
}

INSTANTIATE_TEST_SUITE_P(Switches, MainMenuSwitchTest,
                         ::testing::Values(SwitchCase{"btnsound", "soundeffect", &GameManage::SoundOn, 0.8f,
                                                      "sound.png", "no_sound.png"},
                                           SwitchCase{"btnmusic", "soundmusic", &GameManage::MusicOn, 0.2f,
                                                      "music.png", "no_music.png"}));

TEST_F(MainMenuTest, TheClickSoundsOnlyWhileTheSoundWasOn) {
    press(menu, "btnsound");  // on to off: the click comes first
    EXPECT_EQ(takeSounds(), std::vector<std::string>{"button.mp3"});
    press(menu, "btnsound");  // off to on: silent
    EXPECT_TRUE(takeSounds().empty());
}

TEST_F(MainMenuTest, TheMusicKeepsPlayingWhileSwitchedOff) {
    GameManage::playMusic("bg.mp3", true);
    // Switching off just takes the volume to 0; the track runs on and must be neither stopped nor
    // paused.
    press(menu, "btnmusic");
    EXPECT_TRUE(engine::Audio::shared().music().playing);
    EXPECT_FALSE(engine::Audio::shared().music().paused);
}

TEST_F(MainMenuTest, MusicSwitchedOnIsHeardAlsoAfterABackgroundWhileItWasOff) {
    // Three ways to reach a silent menu, after which one press must make the music heard. Going to
    // the background while the music is off must not leave it paused after the switch.
    const struct {
        const char* name;
        bool startsOn;
        bool backgroundWhileOff;
    } cases[] = {
        {"stored_off_then_background", false, true},
        {"switched_off_then_background", true, true},
        {"stored_off_no_background", false, false},
    };
    GameApplication* app = lumoStartLibrary();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the flag directly, as if it had been loaded, without the work a press does. Cases
        // that start on are then switched off by a real press, so all three reach the assertion
        // below with the music off.
        GameManage::shared().MusicOn = c.startsOn;
        GameManage::playMusic("bg.mp3", true);
        if (c.startsOn) press(menu, "btnmusic");
        ASSERT_FALSE(GameManage::shared().MusicOn);
        if (c.backgroundWhileOff) {
            app->enteredBackground();
            app->enteredForeground();
        }
        // Turns the music on again. All four conditions are needed for it to be heard: a set flag
        // alone would not show a track that is still paused or at volume 0.
        press(menu, "btnmusic");
        const engine::MusicState& music = engine::Audio::shared().music();
        EXPECT_TRUE(GameManage::shared().MusicOn);
        EXPECT_TRUE(music.playing);
        EXPECT_FALSE(music.paused);
        EXPECT_FLOAT_EQ(music.volume, 0.2f);
    }
}

TEST_F(MainMenuTest, TheSwitchesShowTheStoredStateWhenTheMenuIsBuilt) {
    // The flags change before a second menu is built. The menu from SetUp() was made earlier and
    // says nothing about how the frames are chosen on building.
    GameManage::shared().SoundOn = false;
    GameManage::shared().MusicOn = false;
    engine::Scene* scene = LumoMainMenuSence::createScene();
    const engine::Node* other = scene->childByTag(LumoMainMenuSence::kLayerTag);
    EXPECT_EQ(button(other, "btnsound")->normalImage().name, "no_sound.png");
    EXPECT_EQ(button(other, "btnmusic")->normalImage().name, "no_music.png");
}

TEST_F(MainMenuTest, RateStoresItsAnswerAndOpensTheStorePage) {
    press(menu, "btnrate");
    // A stored 1 also keeps the game-over dialog from offering the rating again.
    EXPECT_EQ(storedInt("rate"), 1);
    EXPECT_EQ(java->takeCalls(), std::vector<std::string>{std::string("openURL (Ljava/lang/String;)V \"") +
                                                          GameConfig::storePageAddress + "\""});
}

TEST_F(MainMenuTest, TheDecorationsOnTheButtonsAreHidden) {
    EXPECT_FALSE(widget(menu, "paihangtips")->visible());
    EXPECT_FALSE(widget(menu, "Image_6")->visible());
}

TEST_F(MainMenuTest, AMenuLayoutWithoutItsButtonsStillBuilds) {
    // Replaces the menu's layout by two nested panels without a single button, so each lookup of a
    // button in it comes back with nothing.
    writeLayout("login.ExportJson",
                ui_test_layouts::panelJson("menu", {ui_test_layouts::panelJson("middle", {})}));
    engine::Scene* scene = LumoMainMenuSence::createScene();
    ASSERT_NE(scene, nullptr);
    engine::Stage::shared().runScene(scene);
    // The back key and a few frames run the code that works on the finished menu. The test passes
    // if none of it crashes on the absent widgets.
    engine::Stage::shared().keyReleased(engine::KeyBack);
    frames(3);
    SUCCEED();
}

TEST_F(MainMenuTest, PlayClassicRecordsTheModeAndFadesToANewClassicScene) {
    ASSERT_TRUE(lumoStartLibrary()->launchFinished());  // the catalogue the scene deals from
    std::vector<std::string> paths = engine::Assets::shared().searchPaths();
    // Put in front, so that the test's own game layout is found before any other file of that
    // name.
    paths.insert(paths.begin(), layoutDir.string());
    engine::Assets::shared().setSearchPaths(paths);
    std::ofstream(layoutDir / "game.ExportJson") << scene_test::gameLayout();
    // The launch has put its own menu on the stage, so a new one is built here instead of using
    // `menu` from SetUp().
    engine::Scene* scene = LumoMainMenuSence::createScene();
    engine::Stage::shared().runScene(scene);
    // Starts from the other mode, so the press has to change the flag for the check to pass.
    GameManage::shared().bBombLayer = true;

    press(scene->childByTag(LumoMainMenuSence::kLayerTag), "btnplay");
    EXPECT_FALSE(GameManage::shared().bBombLayer);
    engine::Stage& stage = engine::Stage::shared();
    ASSERT_TRUE(stage.inTransition());
    ASSERT_EQ(stage.nextScene()->children().size(), 1u);
    auto* classic = dynamic_cast<LumoClassicSence*>(stage.nextScene()->children()[0]);
    ASSERT_NE(classic, nullptr);
    // The new scene is registered while the fade is still running, not just when it ends.
    EXPECT_EQ(gEnvObj().classicScene, classic);
    frames(22);  // 0.36 s
    EXPECT_FALSE(stage.inTransition());
    // The scene that runs after the fade must be the same object that was waiting in the
    // transition.
    EXPECT_EQ(stage.runningScene()->children()[0], classic);
}

TEST_F(MainMenuTest, LaunchEndsOnTheMenu) {
    // Takes the regular start path instead of the scene from SetUp() and checks that it leaves a
    // menu on the stage at order 0.
    ASSERT_TRUE(lumoStartLibrary()->launchFinished());
    const engine::Scene* running = engine::Stage::shared().runningScene();
    ASSERT_NE(running, nullptr);
    engine::Node* launched = running->childByTag(LumoMainMenuSence::kLayerTag);
    EXPECT_NE(dynamic_cast<LumoMainMenuSence*>(launched), nullptr);
    EXPECT_EQ(launched->order(), 0);
}

TEST_F(MainMenuTest, PlayBombRecordsTheMode) {
    press(menu, "btnplay_bomb");
    EXPECT_TRUE(GameManage::shared().bBombLayer);
}

}  // namespace
