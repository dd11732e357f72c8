#pragma once
// Scenario files in the offscreen mode: the scenario runner's language plus `mouse` and
// `press` lines (scripted_mouse.h), which go through the same event translator and
// keyboard play as a window's mouse and keys.
#include <cstddef>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>

#include "ScriptRunner.h"
#include "event_translator.h"
#include "desktop_keys.h"
#include "scripted_mouse.h"

namespace lumo::desktop {

class HostScenario {
public:
    /// Runs on the game of this host, keeping its backends; `afterFrame` is called after
    /// every frame the scenario steps. Dumps go to `out`, "line N: …" errors to `err`.
    HostScenario(const std::function<void()>& afterFrame, std::ostream& out, std::ostream& err);

    /// Runs the whole scenario and stops at the first failing line. False after an error.
    bool run(std::istream& scenario);
    /// Runs one line, numbered `lineNumber` in messages. False after an error.
    bool runLine(std::string_view line, int lineNumber);

    [[nodiscard]] const KeyboardPlay& keyboard() const { return keyboard_; }

private:
    bool mouse(const SDL_Event& event);
    bool press(const KeyLine& keys);

    KeyboardPlay keyboard_;
    script::ScriptRunner runner_;
    EventTranslator events_;
    std::ostream& err_;
    bool launched_ = false;
    bool buttonDown_ = false;
};

/// A `store-hex KEY HEX` line writing `size` bytes, as a record saved by an earlier run.
std::string storeHexLine(std::string_view key, const void* bytes, std::size_t size);
template <class Record>
std::string storeHexLine(std::string_view key, const Record& record) {
    static_assert(std::is_trivially_copyable_v<Record>, "records are stored as their byte image");
    return storeHexLine(key, &record, sizeof record);
}

/// Runs the scenario `file` on the game with a `HostScenario` printing to the standard
/// streams. False (logged) when the file cannot be read or the scenario fails.
bool runScenario(const std::string& file, const std::function<void()>& afterFrame);

}  // namespace lumo::desktop
