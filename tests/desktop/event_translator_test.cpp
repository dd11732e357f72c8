/*
 * Feeds hand-built SDL events to EventTranslator and checks what reaches the engine as touches,
 * key codes and background changes. The fixture runs a scene whose touch listener and key handler
 * append to seen and keys, so each test sends events and then reads those lists. Window
 * coordinates run downwards and design coordinates upwards, which is why expected y values are
 * flipped. No real window is opened: setWindowSize supplies the size the mapping relies on.
 */
#include "event_translator.h"

#include <SDL_hints.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app.h"
#include "engine/input.h"
#include "engine/sprite.h"
#include "engine/stage.h"
#include "sdl_libraries.h"

namespace lumo::desktop {
namespace {

struct Seen {
    char phase;  // b, m, e, c
    int id;
    engine::Vec2 location;
};

// Constructing one is enough for its counters to run; the minimise test never passes it to the
// translator.
class CountingApp final : public engine::AppShell {
public:
    bool launchFinished() override { return true; }
    void enteredBackground() override { ++backgrounds; }
    void enteredForeground() override { ++foregrounds; }
    int backgrounds = 0;
    int foregrounds = 0;
};

// A 360x640 frame showing a 720x1280 design, in a window of twice that size: one window
// pixel is one design unit, with y turned upside down.
class EventTranslatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Stage& stage = engine::Stage::shared();
        stage.createView("test", {360, 640}, 2.0f)
            .setDesignResolution(720, 1280, engine::FitPolicy::FixedHeight);
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* layer = engine::Layer::create();
        scene->addChild(layer);
        stage.runScene(scene);

        engine::TouchListener* listener = engine::TouchListener::create();
        listener->onBegan = [this](const engine::Touch& t) {
            seen.push_back({'b', t.id, t.location});
            return true;
        };
        listener->onMoved = [this](const engine::Touch& t) { seen.push_back({'m', t.id, t.location}); };
        listener->onEnded = [this](const engine::Touch& t) { seen.push_back({'e', t.id, t.location}); };
        listener->onCancelled = [this](const engine::Touch& t) { seen.push_back({'c', t.id, t.location}); };
        stage.input().add(listener, layer);
        layer->setKeyHandler([this](int code) { keys.push_back(code); });
        layer->setKeyInputEnabled(true);
        stage.frame(1.0f / 60);

        events.setWindowSize(720, 1280);
    }

    // Also checks that handle() returns true, meaning the loop goes on. Events that end the loop
    // must therefore go to handle() directly.
    void send(const SDL_Event& e) { EXPECT_TRUE(events.handle(e)); }
    // Positions are in window pixels. A which of SDL_TOUCH_MOUSEID marks a mouse event that SDL
    // made from a touch; the default 0 stands for a real mouse.
    static SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                                 Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
        return e;
    }
    static SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
        return e;
    }
    // Finger positions are fractions of the window from 0 to 1, unlike the mouse's pixels.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode sym) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        return e;
    }
    static SDL_Event window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return e;
    }

    // Gives one "phase, id, space" group per touch event, so a press and release of touch 0 reads
    // "b0 e0 " with a trailing space.
    std::string phases() const {
        std::string s;
        for (const Seen& t : seen) s += t.phase + std::to_string(t.id) + " ";
        return s;
    }

    EventTranslator events;
    std::vector<Seen> seen;
    std::vector<int> keys;
};

TEST_F(EventTranslatorTest, MouseIsTouchZeroWhileTheButtonIsHeld) {
    send(mouseMotion(10, 10));  // hovering is no touch
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
    send(mouseMotion(150, 260));
    send(mouseButton(SDL_MOUSEBUTTONUP, 160, 280));
    send(mouseMotion(170, 290));

    ASSERT_EQ(phases(), "b0 m0 e0 ");
    // y is flipped against the design height: 1280 - 200 = 1080.
    EXPECT_EQ(seen[0].location, (engine::Vec2{100, 1080}));
    EXPECT_EQ(seen[1].location, (engine::Vec2{150, 1020}));
    EXPECT_EQ(seen[2].location, (engine::Vec2{160, 1000}));
}

// SDL can report one finger both as a finger event and as a mouse event. Taking both would show
// the game two touches for a single finger.
TEST_F(EventTranslatorTest, IgnoresOtherButtonsAndMouseEventsMadeFromTouches) {
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_BUTTON_RIGHT));
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    send(mouseMotion(120, 200, SDL_TOUCH_MOUSEID));
    send(mouseButton(SDL_MOUSEBUTTONUP, 100, 200, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(phases(), "");
}

TEST_F(EventTranslatorTest, LetterboxBarsShiftTheMapping) {
    events.setWindowSize(800, 1280);  // 40 px bars left and right
    // The zoom is the smaller of 800/360 and 1280/640, so 2. The frame is then 720 px wide,
    // leaving (800 - 720) / 2 = 40 px on each side, and window x 140 becomes 100.
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 140, 200));
    ASSERT_EQ(phases(), "b0 ");
    EXPECT_EQ(seen[0].location, (engine::Vec2{100, 1080}));
}

TEST_F(EventTranslatorTest, FingersAreNumberedFromOneAndSlotsAreReused) {
    send(finger(SDL_FINGERDOWN, 501, 0.25f, 0.5f));
    send(finger(SDL_FINGERDOWN, 777, 0.5f, 0.5f));
    send(finger(SDL_FINGERMOTION, 777, 0.5f, 0.25f));
    send(finger(SDL_FINGERUP, 501, 0.25f, 0.5f));
    // Lifting finger 501 freed id 1 while 777 still holds 2, so the newcomer gets 1 and not 3. Ids
    // stay small and are unique only among fingers that are down.
    send(finger(SDL_FINGERDOWN, 900, 0.75f, 0.75f));    // takes the free first slot
    send(finger(SDL_FINGERMOTION, 12345, 0.1f, 0.1f));  // never came down: ignored

    ASSERT_EQ(phases(), "b1 b2 m2 e1 b1 ");
    // 0.25 x 720 = 180 across, and half of 1280 from the top is 640 from the bottom.
    EXPECT_EQ(seen[0].location, (engine::Vec2{180, 640}));
    EXPECT_EQ(seen[2].location, (engine::Vec2{360, 960}));
    EXPECT_EQ(seen[4].location, (engine::Vec2{540, 320}));
}

TEST_F(EventTranslatorTest, KeysAreReportedWhenReleased) {
    send(key(SDL_KEYDOWN, SDLK_ESCAPE));
    EXPECT_TRUE(keys.empty());
    send(key(SDL_KEYUP, SDLK_ESCAPE));
    // A key without an engine code is dropped: its release adds nothing to keys, not even a 0.
    send(key(SDL_KEYUP, SDLK_a));
    send(key(SDL_KEYUP, SDLK_RETURN));
    EXPECT_EQ(keys, (std::vector<int>{6, 10}));
}

TEST(EngineKeyCodes, MapTheKeysTheGameUses) {
    // Several SDL keys share one engine code, as Escape and the back key both give 6. Keys the
    // table leaves unmapped, such as Space, give 0.
    const std::pair<SDL_Keycode, int> table[] = {
        {SDLK_ESCAPE, 6},    {SDLK_AC_BACK, 6},  {SDLK_BACKSPACE, 7}, {SDLK_RETURN, 10},
        {SDLK_KP_ENTER, 10}, {SDLK_RETURN2, 10}, {SDLK_SPACE, 0},     {SDLK_DELETE, 0},
    };
    for (const auto& [sdl, engineCode] : table) {
        EXPECT_EQ(EventTranslator::engineKeyCode(sdl), engineCode) << SDL_GetKeyName(sdl);
    }
}

// Both the application-wide quit and the window's own close event have to return false.
TEST_F(EventTranslatorTest, ClosingTheWindowEndsTheLoop) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(events.handle(quit));
    EXPECT_FALSE(events.handle(window(SDL_WINDOWEVENT_CLOSE)));
}

TEST_F(EventTranslatorTest, MinimiseAndRestoreAreBackgroundAndForegroundOnce) {
    CountingApp app;
    send(window(SDL_WINDOWEVENT_SHOWN));  // the first showing is no return from the background
    EXPECT_EQ(app.foregrounds, 0);

    send(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200));
    send(window(SDL_WINDOWEVENT_MINIMIZED));
    // One minimise can arrive as two events, MINIMIZED and HIDDEN. The app must hear of it once,
    // so the second changes nothing; RESTORED and SHOWN pair up the same way on the return.
    send(window(SDL_WINDOWEVENT_HIDDEN));
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_TRUE(events.inBackground());
    EXPECT_EQ(phases(), "b0 c0 ") << "a touch held while minimising must not stay open";

    send(window(SDL_WINDOWEVENT_RESTORED));
    send(window(SDL_WINDOWEVENT_SHOWN));
    EXPECT_EQ(app.foregrounds, 1);
    EXPECT_FALSE(events.inBackground());
}

// SDL drops a click that lands within a few ms of the window taking the focus unless told
// otherwise; a window manager's click-to-focus is exactly that click.
TEST(SdlLibrariesTest, TheClickThatFocusesTheWindowReachesTheGame) {
    // Drops a value set earlier in the process, which could otherwise let the check pass without
    // this constructor doing anything.
    SDL_ResetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH);
    const SdlLibraries libraries(0);
    ASSERT_TRUE(libraries.ok()) << libraries.error();
    // SDL_FALSE is the answer for an unset hint, so a hint nobody set fails the test.
    EXPECT_TRUE(SDL_GetHintBoolean(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, SDL_FALSE));
}

}  // namespace
}  // namespace lumo::desktop
