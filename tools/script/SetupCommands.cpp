// Set-up before `launch`, the launch itself, the random seed and the app's lifecycle.
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "RunnerState.h"
#include "app/GameApplication.h"
#include "bridge/LumoPlatform.h"
#include "core/GameContext.h"
#include "data_location.h"
#include "engine/app.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/platform.h"
#include "engine/settings.h"
#include "engine/stage.h"
#include "model/GameRandom.h"

namespace lumo::script {
namespace {

// An installed runner plays the installed res/; one in its build tree, the source tree's.
std::string installedOrSourceAssets() {
    return host::findDataLocation({.assetsRoot = LUMO_SOURCE_ROOT, .javaJar = {}, .jdkArchive = {}}).assetsRoot;
}

// Gives an error once `launched` is set, and no value otherwise, so callers can return the result
// as it is.
CommandError beforeLaunch(const RunnerState& s, const char* command) {
    if (s.launched) return std::string("'") + command + "' must come before 'launch'";
    return std::nullopt;
}

// Without installBackends, launch leaves the Java backend alone, so a line that configures the
// fake is refused instead of being ignored.
CommandError javaSetUp(const RunnerState& s, const char* command) {
    if (!s.options.installBackends) return std::string("'") + command + "': the host provides the Java side";
    return std::nullopt;
}

CommandError knownJavaMethod(const std::string& name) {
    if (!isJavaMethod(name)) return "unknown Java method '" + name + "'";
    return std::nullopt;
}

/// A fresh directory for the settings file; empty when none could be made.
std::string makeTemporaryDirectory() {
    // The error_code overload reports a failure instead of throwing, and /tmp then takes its
    // place.
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / "lumo-script-XXXXXX").string();
    // mkdtemp creates the directory and overwrites the six X's in place, so `pattern` must be
    // writable and holds the real name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

// Chooses the file in this order: a path from `settings`, else the host's open store if
// useHostStore is set, else a new temporary file. The stored values are then written and flushed,
// so that they are on disk before the application is made.
CommandError openSettings(RunnerState& s) {
    engine::SettingsStore& store = engine::SettingsStore::shared();
    if (s.options.useHostStore && s.settingsPath.empty()) {
        s.settingsPath = store.path();
    } else if (s.settingsPath.empty()) {
        s.temporaryDirectory = makeTemporaryDirectory();
        if (s.temporaryDirectory.empty()) return std::string("cannot make a temporary settings directory");
        s.settingsPath = (std::filesystem::path(s.temporaryDirectory) / "settings.lumo").string();
    }
    // The one case that skips opening is a host store already at the wanted path. Without
    // useHostStore the file is opened even if the paths are equal.
    if (store.path() != s.settingsPath || !s.options.useHostStore) store.open(s.settingsPath);
    // Two runs on one file would each see the other's saves: a scenario owns its file.
    if (store.notSaving() == engine::NotSaving::InUse)
        return "the settings file '" + s.settingsPath + "' is open in another game";
    if (s.storeWrites.empty()) return std::nullopt;
    // Applied in script order, so when a key is stored twice the later line is written last. The
    // bytes are moved out, which is why the list is cleared afterwards.
    for (RunnerState::StoreWrite& w : s.storeWrites) {
        if (w.integer)
            store.setInt(w.key, *w.integer);
        else
            store.setBytes(w.key, std::move(w.bytes));
    }
    s.storeWrites.clear();
    if (!store.flush()) return "cannot write the settings file '" + s.settingsPath + "'";
    return std::nullopt;
}

void installBackends(RunnerState& s) {
    engine::Platform::shared().setBackend(std::make_unique<engine::RecordingPlatform>());
    engine::Audio::shared().setBackend(std::make_unique<engine::SilentAudio>());
    if (s.useFakeJava)
        engine::Java::shared().setBackend(std::move(s.pendingFakeJava));
    else
        engine::Java::shared().setBackend(std::make_unique<engine::NoJava>());
    // After the move above the pointer is already null; this matters for `java none`, where it
    // destroys the fake that was never used.
    s.pendingFakeJava.reset();
}

// The `frame` size goes to a new view or resizes an existing one. With reuseExistingView an
// existing view keeps its own size and `frame` has no effect on it.
void prepareView(const RunnerState& s) {
    engine::Stage& stage = engine::Stage::shared();
    if (!stage.hasView()) {
        stage.createView("lumo-script", s.frame, 1.0f);
    } else if (!s.options.reuseExistingView) {
        stage.view().setFrameSize(s.frame);
    }
}

}  // namespace

CommandError execute(RunnerState& s, const SetFrame& c) {
    if (auto e = beforeLaunch(s, "frame")) return e;
    s.frame = {static_cast<float>(c.width), static_cast<float>(c.height)};
    return std::nullopt;
}

CommandError execute(RunnerState& s, const SetSettingsPath& c) {
    if (auto e = beforeLaunch(s, "settings")) return e;
    s.settingsPath = c.path;
    return std::nullopt;
}

CommandError execute(RunnerState& s, const StoreInt& c) {
    if (auto e = beforeLaunch(s, "store-int")) return e;
    // The filled optional marks this as an integer write; StoreHex leaves it empty, so even a
    // value of zero bytes is written as bytes.
    s.storeWrites.push_back({c.key, c.value, {}});
    return std::nullopt;
}

CommandError execute(RunnerState& s, const StoreHex& c) {
    if (auto e = beforeLaunch(s, "store-hex")) return e;
    s.storeWrites.push_back({c.key, std::nullopt, c.bytes});
    return std::nullopt;
}

CommandError execute(RunnerState& s, const SetJava& c) {
    if (auto e = beforeLaunch(s, "java")) return e;
    if (auto e = javaSetUp(s, "java")) return e;
    s.useFakeJava = c.fake;
    return std::nullopt;
}

// Has no beforeLaunch check, unlike `java`: a scenario may change a method's result while the game
// runs. fakeJava() picks the fake to change and may return null.
CommandError execute(RunnerState& s, const JavaReturn& c) {
    if (auto e = javaSetUp(s, "java-return")) return e;
    if (auto e = knownJavaMethod(c.method)) return e;
    engine::FakeJava* fake = s.fakeJava();
    if (fake == nullptr) return std::string("'java-return' needs the fake Java side ('java fake')");
    fake->setResult(c.method, c.value);
    return std::nullopt;
}

CommandError execute(RunnerState& s, const JavaMissing& c) {
    if (auto e = javaSetUp(s, "java-missing")) return e;
    if (auto e = knownJavaMethod(c.method)) return e;
    engine::FakeJava* fake = s.fakeJava();
    if (fake == nullptr) return std::string("'java-missing' needs the fake Java side ('java fake')");
    fake->remove(LumoPlatform::kUtilsClass, c.method);
    return std::nullopt;
}

// The order matters: backends, settings, view and asset root are all set before lumoStartLibrary
// makes the application. An error in any of these steps returns with `launched` still false.
CommandError execute(RunnerState& s, const Launch&) {
    if (s.launched) return std::string("already launched");
    if (s.options.installBackends) installBackends(s);
    if (auto e = openSettings(s)) return e;
    prepareView(s);
    engine::Assets::shared().setRoot(s.options.assetsRoot.empty() ? installedOrSourceAssets()
                                                                  : s.options.assetsRoot);

    GameApplication* app = lumoStartLibrary();
    if (app == nullptr) return std::string("the game's start-up entry made no application");
    (void)app->surfaceAttributes();
    // Set before launchFinished() and only once an application exists; from here on, set-up
    // commands and a second `launch` are refused.
    s.launched = true;
    app->launchFinished();
    // Launch seeds with the clock; a scenario's seed given earlier wins over it.
    if (s.seedAfterLaunch) GameRandom::seed(*s.seedAfterLaunch);
    return std::nullopt;
}

// After launch the seed takes effect at once. Before it, the value is only kept, and the last of
// several `seed` lines counts.
CommandError execute(RunnerState& s, const Seed& c) {
    if (s.launched)
        GameRandom::seed(c.value);
    else
        s.seedAfterLaunch = c.value;
    return std::nullopt;
}

CommandError execute(RunnerState& s, const Lifecycle& c) {
    // Two optionals are nested here: a filled gate means stop, and its content is the result.
    // Before launch that is a message; after the main loop has ended it is empty, so the line
    // succeeds without doing anything.
    if (auto gate = appGate(s, c.background ? "background" : "foreground")) return *gate;
    engine::AppShell* app = engine::AppShell::current();
    if (app == nullptr) return std::string("no application");
    if (c.background)
        app->enteredBackground();
    else
        app->enteredForeground();
    return std::nullopt;
}

CommandError execute(RunnerState& s, const Step& c) {
    // Needs only this check and not appGate, because stepFrame() itself does nothing once the main
    // loop has ended.
    if (!s.launched) return std::string("stepping needs 'launch' first");
    s.stepFrames(c.frames);
    return std::nullopt;
}

}  // namespace lumo::script
