// How to play: the card the host shows the first time each mode opens, the mode's name
// under the tray, and the ways to see the card again.
#include "how_to_play.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/settings.h"
#include "engine/stage.h"
#include "game_frame_fixture.h"
#include "shot_files.h"

namespace lumo::desktop {
namespace {

using testing::GameFrame;

// Runs the host's HowToPlay beside a real game and checks when its card opens, what closes it and
// when the mode's label may be seen. Scenario lines tap the game's own buttons, while key events
// are built here and handed straight to `help`. Only the tests give `help` its frames, so each
// look at the card or the label comes after a `help.frame()`. That a card was seen is kept in the
// settings store, not in `help`, so a test can store it beforehand to start without the card.
SDL_KeyboardEvent keyEvent(Uint32 type, SDL_Keycode sym) {
    SDL_KeyboardEvent k{};
    k.type = type;
    k.keysym.sym = sym;
    return k;
}

class HowToPlayTest : public GameFrame {
protected:
    // Both halves of the key must be taken, or one of them would reach the game. The frame comes
    // last, so the card has opened or closed by the time this returns.
    void press(SDL_Keycode sym) {
        EXPECT_TRUE(help.key(keyEvent(SDL_KEYDOWN, sym)));
        EXPECT_TRUE(help.key(keyEvent(SDL_KEYUP, sym)));
        help.frame();
    }
    // The card's text is split into lines; joining them with spaces lets a phrase be found even
    // where it wraps.
    static std::string joined(const std::vector<std::string>& lines) {
        std::string all;
        for (const std::string& line : lines) all += line + " ";
        return all;
    }
    HowToPlay help;
};

// `name` becomes part of the test's name, where gtest takes only letters, digits and underscores;
// `label` goes into the names of the kept shots.
struct FirstGame {
    const char* name;
    const char* playButton;
    PlayMode mode;
    const char* label;
    const char* rule;  // a phrase of the card
};

class HowToPlayFirstGame : public HowToPlayTest, public ::testing::WithParamInterface<FirstGame> {};

TEST_P(HowToPlayFirstGame, TheCardExplainsTheModeOnceAndTheScreenNamesIt) {
    const FirstGame& c = GetParam();
    const std::vector<std::string> open{"tap-widget " + std::string(c.playButton), "wait 0.5"};
    ASSERT_TRUE(run({"seed 7", "launch"}));
    ASSERT_TRUE(run(open));
    help.frame();
    ASSERT_NE(help.card(), nullptr) << "no card the first time";
    EXPECT_EQ(help.card()->mode(), c.mode);
    EXPECT_NE(joined(help.card()->lines()).find(c.rule), std::string::npos) << joined(help.card()->lines());
    EXPECT_TRUE(run({"expect /dialogs []"})) << "the card is the host's, not a game dialog";
    testing::keepShot(*shoot(), std::string("how-to-play-") + c.label);
    press(SDLK_ESCAPE);
    EXPECT_EQ(help.card(), nullptr);
    ASSERT_NE(help.modeLabel(), nullptr);
    EXPECT_TRUE(help.modeLabel()->visible());
    testing::keepShot(*shoot(), std::string("mode-label-") + c.label);

    // Back to the menu and into the same mode again: no card.
    ASSERT_TRUE(run({"tap-widget btnprev", "wait 1", R"(expect /scene "menu")"}));
    // Gives `help` a frame on the menu, so that it sees the first game left before the second
    // opens.
    help.frame();
    ASSERT_TRUE(run(open));
    help.frame();
    EXPECT_EQ(help.card(), nullptr) << "shown a second time";
    EXPECT_EQ(engine::SettingsStore::shared().getInt(helpFor(c.mode).seenKey, 0), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, HowToPlayFirstGame,
                         ::testing::Values(FirstGame{"Classic", "btnplay", PlayMode::Classic, "classic",
                                                     "ends when no piece fits"},
                                           FirstGame{"Bomb", "btnplay_bomb", PlayMode::Bomb, "bomb",
                                                     "every fifth move without a line plants a bomb"}),
                         [](const ::testing::TestParamInfo<FirstGame>& info) { return std::string(info.param.name); });

TEST_F(HowToPlayTest, HAndTheModeLabelShowTheCardAgainAndAnyKeyClosesIt) {
    // Classic is stored as seen before the game opens, so the card further down can only come from
    // H.
    ASSERT_TRUE(startClassic({"store-int howToPlayClassic 1"}));
    help.frame();
    EXPECT_EQ(help.card(), nullptr);
    press(SDLK_h);
    ASSERT_NE(help.card(), nullptr) << "H showed nothing";
    EXPECT_TRUE(help.key(keyEvent(SDL_KEYDOWN, SDLK_1))) << "a play key went to the game under the card";
    EXPECT_TRUE(help.key(keyEvent(SDL_KEYUP, SDLK_1)));
    help.frame();
    EXPECT_EQ(help.card(), nullptr);

    ASSERT_NE(help.modeLabel(), nullptr);
    const engine::Size2 size = help.modeLabel()->contentSize();
    // The label's middle in design coordinates, which touchDesign takes; a touch that begins and
    // ends there is a click.
    const engine::Vec2 centre = help.modeLabel()->toWorld({size.width * 0.5f, size.height * 0.5f});
    engine::Stage::shared().touchDesign(engine::TouchPhase::Began, 0, centre);
    engine::Stage::shared().touchDesign(engine::TouchPhase::Ended, 0, centre);
    help.frame();
    ASSERT_NE(help.card(), nullptr) << "the label's click showed nothing";
    // A click anywhere closes it.
    engine::Stage::shared().touchDesign(engine::TouchPhase::Began, 0, {20.0f, 20.0f});
    engine::Stage::shared().touchDesign(engine::TouchPhase::Ended, 0, {20.0f, 20.0f});
    help.frame();
    EXPECT_EQ(help.card(), nullptr);
}

TEST_F(HowToPlayTest, OutsideAGameOrUnderADialogTheHelpKeyIsNotTaken) {
    ASSERT_TRUE(run({"store-int howToPlayClassic 1", "seed 7", "launch"}));
    help.frame();
    EXPECT_FALSE(help.key(keyEvent(SDL_KEYUP, SDLK_h))) << "taken on the menu";
    ASSERT_TRUE(run({"tap-widget btnplay", "wait 0.5", "tap-widget btnreplay", "wait 0.5"}));
    help.frame();
    EXPECT_FALSE(help.key(keyEvent(SDL_KEYUP, SDLK_h))) << "taken over Pause";
    // The label is hidden, not destroyed: the pointer must still be valid here.
    EXPECT_FALSE(help.modeLabel()->visible()) << "the label stands over the Pause dialog";
}

}  // namespace
}  // namespace lumo::desktop
