#pragma once
// The keys that mean "back" to the menu and the game-over dialog.
#include "engine/input.h"

[[nodiscard]] inline bool isBackKey(int keyCode) {
    return keyCode == engine::KeyBack || keyCode == engine::KeyBackspace || keyCode == engine::KeyEnter;
}
