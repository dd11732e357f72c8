#pragma once
// The offscreen mode's stand-in for a real mouse: scenario lines
//   mouse down X Y   the left button goes down at (X, Y)
//   mouse move X Y   the mouse moves to (X, Y)
//   mouse up X Y     the left button comes up at (X, Y)
// in frame pixels (whole numbers, origin at the top left, y down), turned into the SDL
// events a window of the frame's size would report.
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

}  // namespace lumo::desktop
