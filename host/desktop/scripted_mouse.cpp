/*
 * Turns `mouse` and `press` scenario lines into SDL events built from zeroed structs. Both parsers
 * split the line into words and answer in one of three ways: nothing when it is blank or starts
 * with another word, a result with `error` set when the command is malformed, or a result with its
 * events filled in. No state is kept between lines, so an `up` without a `down` parses like any
 * other.
 */
#include "scripted_mouse.h"

#include <charconv>
#include <vector>

namespace lumo::desktop {
namespace {

// The words are views into the caller's text and must not outlive it. A `#` starts a comment even
// inside a word: `mouse up 10 20#5` gives `mouse`, `up`, `10`, `20`.
std::vector<std::string_view> words(std::string_view line) {
    line = line.substr(0, line.find('#'));
    std::vector<std::string_view> found;
    std::size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string_view::npos) break;
        // The last word has no blank after it, so the search gives npos and the minimum brings
        // that back to the line's end.
        const std::size_t end = std::min(line.find_first_of(" \t\r", at), line.size());
        found.push_back(line.substr(at, end - at));
        at = end;
    }
    return found;
}

// The whole word must be a number that fits an int: `-5` passes, while `12.5` stops at the dot and
// `+5` at once, and both give none.
std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || stop != end) return std::nullopt;
    return value;
}

SDL_Event buttonEvent(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.button.type = type;
    e.button.which = 0;  // the one real mouse, not a touch screen posing as one
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The button state and relative motion stay zero, even for a move between a down and an up.
SDL_Event motionEvent(int x, int y) {
    SDL_Event e{};
    e.motion.type = SDL_MOUSEMOTION;
    e.motion.which = 0;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

struct KeyName {
    std::string_view name;
    SDL_Keycode key;
};
constexpr KeyName kKeyNames[] = {
    {"1", SDLK_1},           {"2", SDLK_2},
    {"3", SDLK_3},           {"left", SDLK_LEFT},
    {"right", SDLK_RIGHT},   {"up", SDLK_UP},
    {"down", SDLK_DOWN},     {"space", SDLK_SPACE},
    {"escape", SDLK_ESCAPE}, {"backspace", SDLK_BACKSPACE},
    {"enter", SDLK_RETURN},
};

SDL_Event keyEvent(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    // The scancode depends on SDL's current keyboard layout; the keysym does not.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return e;
}

}  // namespace

std::optional<KeyLine> parseKeyLine(std::string_view line) {
    const std::vector<std::string_view> w = words(line);
    if (w.empty() || w[0] != "press") return std::nullopt;
    KeyLine result;
    if (w.size() != 2) {
        result.error = "'press' wants one key";
        return result;
    }
    for (const KeyName& k : kKeyNames) {
        if (k.name != w[1]) continue;
        result.down = keyEvent(SDL_KEYDOWN, k.key);
        result.up = keyEvent(SDL_KEYUP, k.key);
        return result;
    }
    result.error = "'press' knows no key '" + std::string(w[1]) + "'";
    return result;
}

std::optional<MouseLine> parseMouseLine(std::string_view line) {
    const std::vector<std::string_view> w = words(line);
    if (w.empty() || w[0] != "mouse") return std::nullopt;
    MouseLine result;
    if (w.size() != 4) {
        result.error = "'mouse' wants down|move|up X Y";
        return result;
    }
    const auto x = wholeNumber(w[2]);
    const auto y = wholeNumber(w[3]);
    // Coordinates are checked before the action, so `mouse jump a b` complains about `a b`, not
    // `jump`.
    if (!x || !y) {
        result.error =
            "'mouse' wants whole frame pixels, not '" + std::string(w[2]) + " " + std::string(w[3]) + "'";
        return result;
    }
    if (w[1] == "down") {
        result.event = buttonEvent(SDL_MOUSEBUTTONDOWN, *x, *y);
    } else if (w[1] == "up") {
        result.event = buttonEvent(SDL_MOUSEBUTTONUP, *x, *y);
    } else if (w[1] == "move") {
        result.event = motionEvent(*x, *y);
    } else {
        result.error = "'mouse' wants down, move or up, not '" + std::string(w[1]) + "'";
    }
    return result;
}

}  // namespace lumo::desktop
