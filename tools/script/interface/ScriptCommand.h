#pragma once
// The scenario language as data, and its parser. Parsing is separate from running and
// total: `parseLine` accepts any bytes, never throws and never crashes, so a fuzz target
// can call it directly.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/input.h"

namespace lumo::script {

struct SetFrame {
    int width = 0, height = 0;
};
struct SetSettingsPath {
    std::string path;
};
struct StoreInt {
    std::string key;
    int value = 0;
};
struct StoreHex {
    std::string key;
    std::vector<unsigned char> bytes;
};
struct SetJava {
    bool fake = true;
};
struct JavaReturn {
    std::string method;
    int value = 0;
};
struct JavaMissing {
    std::string method;
};
struct Launch {};
struct Seed {
    unsigned value = 0;
};
struct Lifecycle {
    bool background = false;
};
/// `step N` and `wait S` (already turned into frames).
struct Step {
    long frames = 0;
};
using Phase = engine::TouchPhase;
struct TouchInput {
    Phase phase = Phase::Began;
    int id = 0;
    float x = 0, y = 0;
};
struct Tap {
    float x = 0, y = 0;
};
struct TapWidget {
    std::string name;
};
struct Drag {
    int slot = 0, row = 0, col = 0;
};
struct KeyInput {
    int code = 0;
};
struct VideoEvent {
    int code = 0;
};
struct QuitRequest {};
struct ClickAds {};
struct Expect {
    std::string pointer;
    nlohmann::json value;
    bool contains = false;  ///< `expect-contains`: the array at `pointer` holds `value`
};
enum class GameMode { Current, Classic, Bomb };
struct Autoplay {
    long moves = 0;
    GameMode mode = GameMode::Current;
};
struct Dump {};

using Command = std::variant<SetFrame, SetSettingsPath, StoreInt, StoreHex, SetJava, JavaReturn, JavaMissing,
                             Launch, Seed, Lifecycle, Step, TouchInput, Tap, TapWidget, Drag, KeyInput,
                             VideoEvent, QuitRequest, ClickAds, Expect, Autoplay, Dump>;

/// A blank or comment-only line has neither a command nor an error.
struct ParsedLine {
    std::optional<Command> command;
    std::string error;  ///< non-empty when the line is not valid
};

ParsedLine parseLine(std::string_view line);

/// Upper bounds that keep a scenario's run time finite; larger values are parse errors.
inline constexpr long kMaxFrames = 10'000'000;
inline constexpr long kMaxAutoplayMoves = 10'000'000;

}  // namespace lumo::script
