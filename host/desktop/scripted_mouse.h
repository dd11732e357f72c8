#pragma once
// The offscreen mode's stand-in for a real mouse and keyboard: scenario lines
//   mouse down X Y   the left button goes down at (X, Y)
//   mouse move X Y   the mouse moves to (X, Y)
//   mouse up X Y     the left button comes up at (X, Y)
// in frame pixels (whole numbers, origin at the top left, y down), turned into the SDL
// events a window of the frame's size would report, and
//   press KEY        a key goes down and up
#include <SDL_events.h>

#include <optional>
#include <string>
#include <string_view>

namespace lumo::desktop {

struct MouseLine {
    SDL_Event event{};
    std::string error;  ///< non-empty when the line is a malformed mouse command
};

/// None when `line` is no mouse command (its first word is not `mouse`).
std::optional<MouseLine> parseMouseLine(std::string_view line);

/// `press KEY`: the key goes down and comes up, as a keyboard sends it. KEY is 1, 2, 3,
/// left, right, up, down, space, escape, backspace or enter.
struct KeyLine {
    SDL_Event down{};
    SDL_Event up{};
    std::string error;  ///< non-empty when the line is a malformed press command
};
/// None when `line` is no press command.
std::optional<KeyLine> parseKeyLine(std::string_view line);

}  // namespace lumo::desktop
