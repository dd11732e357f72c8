/*
 * Plays a scenario line by line, stopping at the first line that fails. Key and mouse lines become
 * SDL events for events_, while every other line goes to the script runner, whose frames also
 * advance the keyboard. Input lines are refused until a launch line has succeeded, which launched_
 * records. runScenario checks and opens the file, then feeds it to a HostScenario.
 */
#include "script_adapter.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <variant>

#include "ScriptCommand.h"
#include "engine/assets.h"
#include "engine/log.h"
#include "engine/stage.h"
#include "scripted_mouse.h"

namespace lumo::desktop {
namespace {

script::RunnerOptions hostRunnerOptions(const std::function<void()>& afterFrame) {
    script::RunnerOptions options;
    options.assetsRoot = engine::Assets::shared().root();
    options.afterFrame = afterFrame;
    options.installBackends = false;  // this host's platform, Java side and silence stay
    options.reuseExistingView = true;
    return options;
}

bool isLaunch(std::string_view line) {
    // A line that does not parse holds no command, so it is not a launch; the runner is left to
    // report it.
    const script::ParsedLine parsed = script::parseLine(line);
    return parsed.command && std::holds_alternative<script::Launch>(*parsed.command);
}

}  // namespace

HostScenario::HostScenario(const std::function<void()>& afterFrame, std::ostream& out, std::ostream& err)
    : runner_(hostRunnerOptions([this, afterFrame] {
                  // The keyboard moves on before the caller's callback, which may be empty. The
                  // lambda holds `this`, so the object must stay at its address while the runner
                  // can call it.
                  keyboard_.frame();
                  if (afterFrame) afterFrame();
              }),
              out, err),
      err_(err) {
    attachKeyboardPlay(events_, keyboard_);
}

bool HostScenario::run(std::istream& scenario) {
    std::string line;
    int number = 0;
    while (std::getline(scenario, line)) {
        if (!runLine(line, ++number)) return false;
    }
    return true;
}

bool HostScenario::press(const KeyLine& keys) {
    if (!engine::Stage::shared().hasView()) return false;
    // Both events go out in one call, with no frame between them.
    events_.handle(keys.down);
    events_.handle(keys.up);
    return true;
}

bool HostScenario::runLine(std::string_view line, int lineNumber) {
    if (const std::optional<KeyLine> k = parseKeyLine(line)) {
        // The first error wins: each later check runs only while `error` is empty, so press is not
        // called for a malformed line or before the launch.
        std::string error = k->error;
        if (error.empty() && !launched_) error = "'press' needs 'launch' first";
        if (error.empty() && !press(*k)) error = "'press': the host has no view";
        if (error.empty()) return true;
        err_ << "line " << lineNumber << ": " << error << '\n';
        err_.flush();
        return false;
    }
    const std::optional<MouseLine> m = parseMouseLine(line);
    if (!m) {
        // Worked out before the line runs but stored only after it succeeds, so a failed launch
        // still leaves input refused.
        const bool launching = !launched_ && isLaunch(line);
        if (!runner_.runLine(line, lineNumber)) return false;
        launched_ = launched_ || launching;
        return true;
    }
    std::string error = m->error;
    if (error.empty() && !launched_) error = "'mouse' needs 'launch' first";
    if (error.empty() && !mouse(m->event)) error = "'mouse': the host has no view";
    if (error.empty()) return true;
    err_ << "line " << lineNumber << ": " << error << '\n';
    err_.flush();
    return false;
}

bool HostScenario::mouse(const SDL_Event& event) {
    engine::Stage& stage = engine::Stage::shared();
    if (!stage.hasView()) return false;
    // Offscreen, the window is the frame: window pixels are frame pixels.
    const engine::Size2 frame = stage.view().frameSize();
    // Set before each event, so the mapping follows the view's current frame size.
    events_.setWindowSize(static_cast<int>(std::lround(frame.width)),
                          static_cast<int>(std::lround(frame.height)));
    SDL_Event e = event;
    if (e.type == SDL_MOUSEBUTTONDOWN) buttonDown_ = true;
    if (e.type == SDL_MOUSEBUTTONUP) buttonDown_ = false;
    // The held button comes from the earlier lines, so down, move, up reads as a drag. Whichever
    // button went down, the motion reports the left one.
    if (e.type == SDL_MOUSEMOTION) e.motion.state = buttonDown_ ? SDL_BUTTON_LMASK : 0;
    events_.handle(e);
    return true;
}

std::string storeHexLine(std::string_view key, const void* bytes, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string line = "store-hex " + std::string(key) + " ";
    // Unsigned bytes keep both digit indexes within 0 to 15: 0xa3 gives 10 and 3, written as "a3".
    // With a size of 0 the line ends after the key and its space.
    const auto* b = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        line += digits[b[i] >> 4];
        line += digits[b[i] & 15];
    }
    return line;
}

bool runScenario(const std::string& file, const std::function<void()>& afterFrame) {
    const std::string problem = script::scenarioFileProblem(file);
    std::ifstream scenario(file);
    // The stream is tested too, for a file that passes the first check but cannot be opened.
    if (!problem.empty() || !scenario) {
        engine::logError("cannot read the scenario '" + file +
                         "': " + (problem.empty() ? "unreadable" : problem));
        return false;
    }
    HostScenario host(afterFrame, std::cout, std::cerr);
    return host.run(scenario);
}

}  // namespace lumo::desktop
