/*
 * Maps SDL key codes to play keys and decides who gets a key event first: Java on a release, then
 * the help card, then the piece held by the keyboard.
 */
#include "desktop_keys.h"

namespace lumo::desktop {

std::optional<host::PlayKey> playKeyOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_1:
        case SDLK_KP_1:
            return host::PlayKey::Piece1;
        case SDLK_2:
        case SDLK_KP_2:
            return host::PlayKey::Piece2;
        case SDLK_3:
        case SDLK_KP_3:
            return host::PlayKey::Piece3;
        case SDLK_LEFT:
            return host::PlayKey::Left;
        case SDLK_RIGHT:
            return host::PlayKey::Right;
        case SDLK_UP:
            return host::PlayKey::Up;
        case SDLK_DOWN:
            return host::PlayKey::Down;
        case SDLK_SPACE:
            return host::PlayKey::Drop;
        default:
            return std::nullopt;
    }
}

void attachKeyboardPlay(EventTranslator& events, KeyboardPlay& keyboard, jni::JavaFramePump* java,
                        HowToPlay* help) {
    // Both handlers keep references and plain pointers, so keyboard, events, java and help have to
    // stay alive as long as the handlers can run.
    events.setBeforeMouseDown([&keyboard] { keyboard.mouseDown(); });
    events.setHostKeys([&keyboard, &events, java, help](const SDL_KeyboardEvent& k) {
        if (k.type == SDL_KEYUP) {
            const int code = EventTranslator::engineKeyCode(k.keysym.sym);
            if (code != 0 && java != nullptr && java->keyReleased(code)) return true;
        }
        const bool overlayOpen = java != nullptr && (java->leaderboards() != nullptr || java->overlay() != nullptr);
        if (!overlayOpen && !events.mouseHeld() && help != nullptr && help->key(k)) {
            // No button was pressed here: mouseDown() is simply the public call that puts a held
            // piece back.
            if (keyboard.holding()) keyboard.mouseDown();  // the card covers the game: the piece goes home
            return true;
        }
        // Releases end here. Only Escape's can do anything, and during a mouse drag escape() is
        // not even called.
        if (k.type == SDL_KEYUP) return k.keysym.sym == SDLK_ESCAPE && !events.mouseHeld() && keyboard.escape();
        // The mouse's drag and the keyboard's share one touch number, so play keys wait until the
        // button is up.
        if (events.mouseHeld() || overlayOpen) return false;
        const std::optional<host::PlayKey> key = playKeyOf(k.keysym.sym);
        return key && keyboard.keyDown(*key);
    });
}

}  // namespace lumo::desktop
