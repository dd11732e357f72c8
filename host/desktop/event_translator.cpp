/*
 * Turns SDL events into touches, key releases and lifecycle calls for the engine. The mouse and
 * finger branches of handle update the held state first, then send the position through touch,
 * which maps window pixels to the frame. That state pairs begins with ends: moves and releases
 * without a recorded press are dropped, and going to the background cancels whatever is held. The
 * window size must be set before touches arrive, since the finger scaling and the fit both use it.
 */
#include "event_translator.h"

#include "engine/app.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/stage.h"
#include "frame_fit.h"

namespace lumo::desktop {

using engine::TouchPhase;

void EventTranslator::setWindowSize(int width, int height) {
    windowWidth_ = width;
    windowHeight_ = height;
}

int EventTranslator::engineKeyCode(SDL_Keycode key) {
    switch (key) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return engine::KeyBack;
        case SDLK_BACKSPACE:
            return engine::KeyBackspace;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return engine::KeyEnter;
        default:
            return 0;
    }
}

void EventTranslator::touch(engine::TouchPhase phase, int id, float windowX, float windowY) {
    engine::Stage& stage = engine::Stage::shared();
    // Without a view there is no frame size to fit to, so the touch is dropped, though the
    // caller's held state has already changed.
    if (!stage.hasView()) return;
    const host::FrameFit fit = host::fitFrame(stage.view().frameSize(), windowWidth_, windowHeight_);
    stage.touchPixels(phase, id, fit.toFrame({windowX, windowY}));
}

int EventTranslator::fingerSlot(SDL_FingerID finger) const {
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        // A lifted finger's slot keeps its old id, so the down flag is tested too; otherwise a
        // stale slot could match.
        if (fingers_[i].down && fingers_[i].id == finger) return static_cast<int>(i);
    }
    return -1;
}

bool EventTranslator::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) return false;
            handleWindow(e.window);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground();
            break;

        case SDL_MOUSEBUTTONDOWN:
            // Touch screens also send mouse events; the finger events already cover them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_)
                break;
            // Runs while mouseHeld() still answers false and before the game sees the touch.
            if (beforeMouseDown_) beforeMouseDown_();
            mouseDown_ = true;
            mouseX_ = static_cast<float>(e.button.x);
            mouseY_ = static_cast<float>(e.button.y);
            touch(TouchPhase::Began, 0, mouseX_, mouseY_);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            mouseX_ = static_cast<float>(e.motion.x);
            mouseY_ = static_cast<float>(e.motion.y);
            touch(TouchPhase::Moved, 0, mouseX_, mouseY_);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
                break;
            mouseDown_ = false;
            touch(TouchPhase::Ended, 0, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            break;

        case SDL_FINGERDOWN: {
            if (fingerSlot(e.tfinger.fingerId) >= 0) break;
            // The lowest free slot is reused: with fingers in slots 0 and 1, lifting the first and
            // adding another gives the newcomer slot 0 and touch id 1, while the second keeps id
            // 2.
            std::size_t slot = 0;
            while (slot < fingers_.size() && fingers_[slot].down) ++slot;
            if (slot == fingers_.size()) fingers_.emplace_back();
            Finger& f = fingers_[slot];
            // SDL gives finger positions as fractions of the window: 0.5 across a window 800 wide
            // becomes 400.
            f = {e.tfinger.fingerId, true, e.tfinger.x * static_cast<float>(windowWidth_),
                 e.tfinger.y * static_cast<float>(windowHeight_)};
            touch(TouchPhase::Began, static_cast<int>(slot) + 1, f.x, f.y);
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const int slot = fingerSlot(e.tfinger.fingerId);
            if (slot < 0) break;
            Finger& f = fingers_[static_cast<std::size_t>(slot)];
            f.x = e.tfinger.x * static_cast<float>(windowWidth_);
            f.y = e.tfinger.y * static_cast<float>(windowHeight_);
            const bool up = e.type == SDL_FINGERUP;
            // The slot is freed, not erased: erasing would shift the later slots and change the
            // touch ids of fingers still down.
            if (up) f.down = false;
            touch(up ? TouchPhase::Ended : TouchPhase::Moved, slot + 1, f.x, f.y);
            break;
        }

        case SDL_KEYDOWN:
            // The handler's answer is not needed here, since the game hears of keys on release
            // only.
            if (hostKeys_) hostKeys_(e.key);
            break;
        case SDL_KEYUP:
            // A release the host takes stops here, so one Escape cannot also reach the game as
            // Back.
            if (hostKeys_ && hostKeys_(e.key)) break;
            if (const int code = engineKeyCode(e.key.keysym.sym); code != 0) {
                engine::Stage::shared().keyReleased(code);
            }
            break;
        default:
            break;
    }
    return true;
}

void EventTranslator::handleWindow(const SDL_WindowEvent& w) {
    switch (w.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            enterForeground();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            setWindowSize(w.data1, w.data2);
            break;
        default:
            break;
    }
}

// A touch still held when the window goes away would never see its end otherwise.
void EventTranslator::cancelTouches() {
    if (mouseDown_) {
        // Cleared before the cancel is sent, so that the real release arriving later finds nothing
        // held and sends no second end.
        mouseDown_ = false;
        touch(TouchPhase::Cancelled, 0, mouseX_, mouseY_);
    }
    for (std::size_t i = 0; i < fingers_.size(); ++i) {
        if (!fingers_[i].down) continue;
        fingers_[i].down = false;
        touch(TouchPhase::Cancelled, static_cast<int>(i) + 1, fingers_[i].x, fingers_[i].y);
    }
}

void EventTranslator::enterBackground() {
    // One hiding can bring several events, such as minimised and then hidden; the flag lets the
    // app hear of it once.
    if (background_) return;
    background_ = true;
    engine::logDebug("window hidden: the game goes to the background");
    // Held touches end before the app is told that it is in the background.
    cancelTouches();
    if (engine::AppShell* app = engine::AppShell::current()) app->enteredBackground();
}

void EventTranslator::enterForeground() {
    if (!background_) return;
    background_ = false;
    engine::logDebug("window shown again: the game returns to the foreground");
    if (engine::AppShell* app = engine::AppShell::current()) app->enteredForeground();
}

}  // namespace lumo::desktop
