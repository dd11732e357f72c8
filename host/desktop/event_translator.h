#pragma once
// SDL events in, engine input and app lifecycle out. The mouse is touch 0; touch-screen
// fingers are touches 1, 2, ... by the order in which they came down. Keys are reported
// on release. Minimising or hiding the window sends the app to the background.
#include <SDL_events.h>

#include <functional>
#include <vector>

#include "engine/input.h"

namespace lumo::desktop {

class EventTranslator {
public:
    /// The window's size in pixels (mouse coordinates are in these).
    void setWindowSize(int width, int height);
    /// Handles one event; false when the user closed the window.
    bool handle(const SDL_Event& event);
    [[nodiscard]] bool inBackground() const { return background_; }
    [[nodiscard]] bool mouseHeld() const { return mouseDown_; }
    /// Keys the host takes before the game: the handler sees every key going down and up
    /// and answers true for those it took.
    void setHostKeys(std::function<bool(const SDL_KeyboardEvent&)> handler) {
        hostKeys_ = std::move(handler);
    }
    /// Runs just before the mouse's touch begins.
    void setBeforeMouseDown(std::function<void()> handler) { beforeMouseDown_ = std::move(handler); }

    /// Engine key code for an SDL key, or 0 for keys the game does not use.
    static int engineKeyCode(SDL_Keycode key);

private:
    void touch(engine::TouchPhase phase, int id, float windowX, float windowY);
    void handleWindow(const SDL_WindowEvent& w);
    void enterBackground();
    void enterForeground();
    void cancelTouches();
    int fingerSlot(SDL_FingerID finger) const;

    int windowWidth_ = 0;
    int windowHeight_ = 0;
    bool mouseDown_ = false;
    float mouseX_ = 0, mouseY_ = 0;
    struct Finger {
        SDL_FingerID id = 0;
        bool down = false;
        float x = 0, y = 0;  // window pixels
    };
    std::vector<Finger> fingers_;  // index = slot, touch id = slot + 1
    bool background_ = false;
    std::function<bool(const SDL_KeyboardEvent&)> hostKeys_;
    std::function<void()> beforeMouseDown_;
};

}  // namespace lumo::desktop
