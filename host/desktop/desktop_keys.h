#pragma once
// The keyboard's play (host/common/keyboard_play.h) on the desktop: SDL's keys mapped to the
// play keys, and the host's overlays served first.
#include <SDL_events.h>

#include <optional>

#include "event_translator.h"
#include "java_frame_pump.h"
#include "keyboard_play.h"

namespace lumo::desktop {

using host::KeyboardPlay;

/// The play key of an SDL key (1, 2, 3 also on the keypad, the arrows, Space); none for others.
std::optional<host::PlayKey> playKeyOf(SDL_Keycode key);

/// Hands `events`' keys and mouse to `keyboard`: the host's overlays (when `java` is given)
/// take released keys first, and while none is open and the mouse is not held, the play
/// keys go to `keyboard`; the mouse going down ends a keyboard drag.
void attachKeyboardPlay(EventTranslator& events, KeyboardPlay& keyboard, jni::JavaFramePump* java = nullptr);

}  // namespace lumo::desktop
