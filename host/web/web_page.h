#pragma once
// The game in the page: the services, the view, the launch and the frame loop. The page's
// JavaScript calls in through web_exports.cpp; everything runs on the page's one thread.
// Input waits in a queue and reaches the game at the start of the next frame, so that a
// frame whose save is still on its way to IndexedDB is followed by nothing else.
#include <memory>
#include <optional>
#include <vector>

#include "browser_store.h"
#include "canvas_renderer.h"
#include "core/GameContext.h"
#include "engine/context.h"
#include "engine/draw_list.h"
#include "engine/input.h"
#include "keyboard_play.h"
#include "page_announcer.h"

namespace lumo::web {

class WebJava;

class WebPage {
public:
    /// Makes the page's engine context, installs the page's backends and opens the store; the canvas is
    /// `width` x `height` device pixels, and the view starts at that size (phone-shaped on a wide page).
    WebPage(int width, int height);
    WebPage(const WebPage&) = delete;
    WebPage& operator=(const WebPage&) = delete;

    /// The game's own launch. False (logged) when it failed.
    bool launch();
    /// Called when a scenario launched the game instead.
    void launchedByScenario() { launched_ = true; }
    [[nodiscard]] bool launched() const { return launched_; }

    /// Returned by animationFrame when only input, a timer of the page's or the store's
    /// answer can change something: the page requests no frame until one of them comes.
    static constexpr double kSleep = -1.0;
    /// One animation frame at `now` seconds: input, Java events, a frame of the game, drawing,
    /// and the live region's words. Answers when the next frame is due: 0 at once, else in
    /// that many seconds, or kSleep.
    double animationFrame(double now);

    /// Canvas device pixels; the touch is queued for the next frame.
    void touch(engine::TouchPhase phase, int id, float x, float y);
    void keyReleased(int code);
    /// A play key went down (host/common/keyboard_play.h); it reaches the game with the queue.
    void playKey(host::PlayKey key);
    void resize(int width, int height);
    void setHidden(bool hidden);
    void imagesArrived() { renderer_.invalidate(); }
    /// The page's answer to a copy of the store; a change made meanwhile is copied next,
    /// also when no frame comes (a hidden page).
    void storePersisted(bool ok);

    /// What the scenario runner needs after it ran lines: the store copied if it changed.
    void afterScript();
    BrowserStore& store() { return store_; }
    WebJava& java() { return *java_; }
    [[nodiscard]] const CanvasRenderer& renderer() const { return renderer_; }

private:
    struct QueuedInput {
        bool key = false;
        bool playKey = false;
        engine::TouchPhase phase = engine::TouchPhase::Began;
        int id = 0;  // touch id, or the key code
        float x = 0, y = 0;
    };
    /// The game's frame after the input; answers as animationFrame.
    double step(float dt);
    void announce();
    void deliver(const QueuedInput& input);
    void pumpJavaEvents();
    /// Starts copying the store when it changed; true while the game must wait for it.
    bool holdForStore();
    void draw();
    void cancelTouches();
    /// The game ended its loop (the player quit): the page shows its goodbye, once.
    void sayGoodbye();

    GameContext game_;              // first made, last gone
    engine::EngineContext engine_;  // the game's nodes point into game_
    CanvasRenderer renderer_;
    BrowserStore store_;
    WebJava* java_ = nullptr;  // owned by the engine's Java facade
    engine::DrawList list_;
    std::vector<QueuedInput> queue_;
    std::vector<int> touchesDown_;
    host::KeyboardPlay keyboard_;
    PageAnnouncer announcer_;
    double previous_ = -1;
    bool slept_ = false;                // the last frame asked for no next one
    std::optional<double> sleptWait_;   // the wait pending then
    bool launched_ = false;
    bool hidden_ = false;
    bool saidGoodbye_ = false;
};

}  // namespace lumo::web
