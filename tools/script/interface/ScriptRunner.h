#pragma once
// lumo-script: runs the real game on the engine's headless backends from a scenario (one
// command per line, `#` starts a comment) and prints JSON dumps. The language is described
// in docs/runner.md.
//
// The runner owns the game thread while it runs: every command, every frame and every hook
// call happens inside `run` / `runLine`, on the caller's thread. It plays on the host's
// engine context (engine/context.h), which must outlive it.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class FakeJava;
}

namespace lumo::script {

struct RunnerState;

struct RunnerOptions {
    /// Directory that holds res/; empty means the source tree the runner was built from.
    std::string assetsRoot;
    /// Called after every frame the runner steps (the desktop host renders there).
    std::function<void()> afterFrame;
    /// False when the host has installed its own audio, platform and Java backends: the
    /// runner then installs none, and the `java`, `java-return` and `java-missing`
    /// commands are errors.
    bool installBackends = true;
    /// When the stage already has a view (the host's), `launch` uses it as it is and a
    /// scenario's `frame` is ignored. False resizes that view to the scenario's frame.
    /// Without a view, `launch` always creates one.
    bool reuseExistingView = true;
    /// With the host's own Java side: the calls it made since the last take, written as the
    /// fake writes them, for the dumps' `java` list (null without it).
    std::function<std::vector<std::string>()> takeHostJavaCalls;
    /// True when the host has opened the settings store: `launch` then writes the set-up
    /// values into that store rather than into a temporary file (a `settings` line still
    /// opens its own file).
    bool useHostStore = false;
};

/// The Java side scenarios run against by default: the game's fifteen methods declared,
/// answering as a phone with no video ready, a one-pixel banner, not in Chinese.
std::unique_ptr<engine::FakeJava> makeFakeJava();

/// Where the runner's text goes: whole lines, each with its '\n'.
using TextSink = std::function<void(std::string_view)>;

class ScriptRunner {
public:
    /// Dumps and summaries go to `out`, error messages ("line N: …") to `err`; both streams
    /// must outlive the runner.
    explicit ScriptRunner(RunnerOptions options, std::ostream& out, std::ostream& err);
    /// As above, each line handed to a function as it is written (the page's module then
    /// carries no stream code).
    ScriptRunner(RunnerOptions options, TextSink out, TextSink err);
    ~ScriptRunner();  // deletes the temporary settings file, if it made one
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    /// Runs a whole scenario and stops at the first error. 0 on success, 1 after an error.
    int run(std::istream& scenario);
    /// Runs one line, numbered `lineNumber` in messages. False after an error.
    bool runLine(std::string_view line, int lineNumber);

private:
    std::unique_ptr<RunnerState> state_;
};

/// True for one of the Java utility class's methods (LumoPlatform::kUtilsMethods), which a
/// scenario may answer or hide.
[[nodiscard]] bool isJavaMethod(const std::string& name);

/// Why the scenario file at `path` cannot be run ("it is a directory", "No such file or
/// directory", ...), or empty when it can be opened for reading.
[[nodiscard]] std::string scenarioFileProblem(const std::string& path);

}  // namespace lumo::script
