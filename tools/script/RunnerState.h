#pragma once
// Internal to the runner: the state the command files share, and one `execute` per
// command. Each command file handles one concern: set-up, input, dump, autoplay.
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ScriptCommand.h"
#include "ScriptRunner.h"
#include "engine/geometry.h"
#include "engine/java.h"

namespace engine {
class Node;
}

namespace lumo::script {

/// Nothing on success, else the message (the runner adds "line N: ").
using CommandError = std::optional<std::string>;

struct RunnerState {
    RunnerState(RunnerOptions runnerOptions, TextSink output, TextSink errors);
    ~RunnerState();
    RunnerState(const RunnerState&) = delete;
    RunnerState& operator=(const RunnerState&) = delete;

    RunnerOptions options;
    TextSink out;  ///< dumps and summaries, a line at a time
    TextSink err;  ///< "line N: …" messages

    // --- set-up, applied by `launch` ---------------------------------------------------
    engine::Size2 frame{1080, 1920};
    std::string settingsPath;        ///< empty: a temporary file made at launch
    std::string temporaryDirectory;  ///< holds that temporary file; removed with the runner
    struct StoreWrite {
        std::string key;
        std::optional<int> integer;  ///< else `bytes`
        std::vector<unsigned char> bytes;
    };
    std::vector<StoreWrite> storeWrites;
    bool useFakeJava = true;
    /// Configured by `java-return` / `java-missing` until launch hands it to the engine.
    std::unique_ptr<engine::FakeJava> pendingFakeJava;
    std::optional<unsigned> seedAfterLaunch;
    bool launched = false;

    // --- what happened since the last dump -----------------------------------------------
    std::vector<std::string> sounds;
    std::vector<std::string> javaCalls;
    std::vector<std::string> urls;
    /// Moves the engine's records of effects, Java calls and addresses into the lists above.
    void collectOutput();

    long framesStepped = 0;
    /// The runner's own per-frame check (the self-play watches the score label with it).
    std::function<void()> frameObserver;
    /// Steps one frame of 1/60 s and calls the host's hook; nothing once the main loop ended.
    /// False when no frame was stepped.
    bool stepFrame();
    void stepFrames(long count);

    /// The Java fake that `java-return` and `java-missing` change now, or null.
    [[nodiscard]] engine::FakeJava* fakeJava() const;
    /// Whether the dumps list Java calls: the fake's, or the host's Java side's.
    [[nodiscard]] bool recordsJava() const;
};

/// The gate of a command that reaches the running app (input, the Java side's calls, going
/// to the background): an error before `launch`; once the main loop has ended the app has
/// stopped, so the line runs and does nothing (an empty error). No value: go ahead.
std::optional<CommandError> appGate(const RunnerState& s, const char* command);

// Moves shared by the input commands and the self-play (InputCommands.cpp).
/// `drag SLOT ROW COL` on the running game scene.
CommandError dragPiece(RunnerState& s, int slot, int row, int col);
/// A touch that begins and ends (id 0) on the topmost shown widget `name` below `root`.
CommandError tapWidgetIn(const engine::Node& root, const std::string& name);

// Set-up and lifecycle (SetupCommands.cpp).
CommandError execute(RunnerState& s, const SetFrame& c);
CommandError execute(RunnerState& s, const SetSettingsPath& c);
CommandError execute(RunnerState& s, const StoreInt& c);
CommandError execute(RunnerState& s, const StoreHex& c);
CommandError execute(RunnerState& s, const SetJava& c);
CommandError execute(RunnerState& s, const JavaReturn& c);
CommandError execute(RunnerState& s, const JavaMissing& c);
CommandError execute(RunnerState& s, const Launch& c);
CommandError execute(RunnerState& s, const Seed& c);
CommandError execute(RunnerState& s, const Lifecycle& c);
CommandError execute(RunnerState& s, const Step& c);

// Input (InputCommands.cpp).
CommandError execute(RunnerState& s, const TouchInput& c);
CommandError execute(RunnerState& s, const Tap& c);
CommandError execute(RunnerState& s, const TapWidget& c);
CommandError execute(RunnerState& s, const Drag& c);
CommandError execute(RunnerState& s, const KeyInput& c);
CommandError execute(RunnerState& s, const VideoEvent& c);
CommandError execute(RunnerState& s, const QuitRequest& c);
CommandError execute(RunnerState& s, const ClickAds& c);

// Output and checks (DumpCommands.cpp).
CommandError execute(RunnerState& s, const Dump& c);
CommandError execute(RunnerState& s, const Expect& c);

// Self-play (Autoplay.cpp).
CommandError execute(RunnerState& s, const Autoplay& c);

}  // namespace lumo::script
