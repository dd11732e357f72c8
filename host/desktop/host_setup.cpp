#include "host_setup.h"

#include <filesystem>

#include "app/GameApplication.h"
#include "core/GameConfig.h"
#include "data_location.h"
#include "desktop_java.h"
#include "desktop_platform.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/java.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/settings.h"
#include "engine/stage.h"
#include "java_side.h"
#include "notice_overlay.h"
#include "save_notice.h"
#include "settings_location.h"

namespace lumo::desktop {
namespace {

void openSettings(const HostOptions& options) {
    if (options.noSave) {
        // The store stays detached: every save succeeds in memory and touches no file.
        log(engine::LogLevel::Info, "settings: --no-save: playing without reading or saving a settings file");
        notice::setMark(notSavingMark());
        return;
    }
    std::string path;
    if (options.settingsPath) {
        path = *options.settingsPath;
    } else if (auto found = defaultSettingsPath()) {
        path = *found;
        ensureParentDirectory(path);
    } else {
        engine::logWarning("no home directory: settings are kept in the working directory");
        path = "settings.lumo";
    }
    engine::logDebug("settings: " + path);
    engine::SettingsStore::shared().open(path);
    announceSaving(engine::SettingsStore::shared());
}

void setAssetsRoot(const HostOptions& options, const host::DataLocation& data) {
    const std::string root = options.assetsRoot.value_or(data.assetsRoot);
    std::error_code ec;
    if (!std::filesystem::is_directory(std::filesystem::path(root) / "res", ec)) {
        engine::logWarning("no res/ directory in '" + root + "' (try --assets DIR)");
    }
    engine::logDebug("assets: " + root);
    engine::Assets::shared().setRoot(root);
}

/// The installed data, else what this build tree holds.
host::DataLocation gameData() {
    return host::findDataLocation({.assetsRoot = LUMO_SOURCE_ROOT,
                                   .javaJar = lumo::jni::builtJarPath(),
                                   .jdkArchive = lumo::jni::builtJdkArchivePath()});
}

}  // namespace

std::unique_ptr<engine::EngineContext> startEngine(const HostOptions& options) {
    auto context = std::make_unique<engine::EngineContext>();
    notice::hide();  // nothing said to an earlier engine in this process carries over
    notice::setMark("");
    engine::Platform::shared().setBackend(std::make_unique<DesktopPlatform>(options.verbose));
    const host::DataLocation data = gameData();
    setAssetsRoot(options, data);
    // A scenario opens the settings file of its choice when it launches; the bench's
    // scenario keeps a temporary one, so the player's saved game is never touched.
    if (!options.scriptFile && options.mode != HostMode::Bench) openSettings(options);
    // Offscreen modes step a virtual clock and pump no Java events (the engine's default, no
    // Java side): only the window gets a VM, once its first frame is on screen (installJavaSide).
    return context;
}

void installJavaSide(const HostOptions& options) {
    const host::DataLocation data = gameData();
    engine::Java::shared().setBackend(makeJavaSide({.disabled = options.noJava,
                                                   .jar = data.javaJar,
                                                   .jdkArchive = data.jdkArchive,
                                                   .leaderboardServer = options.leaderboardServer.value_or("")}));
}

engine::SurfaceAttributes startGameLibrary() {
    lumoStartLibrary();
    engine::AppShell* app = engine::AppShell::current();
    return app != nullptr ? app->surfaceAttributes() : engine::SurfaceAttributes{};
}

void createGameView(engine::Size2 frame, float zoom) {
    engine::Stage::shared().createView(GameConfig::viewName, frame, zoom);
}

bool launchGame(engine::Size2 frame, float zoom) {
    if (!engine::Stage::shared().hasView()) createGameView(frame, zoom);
    engine::AppShell* app = engine::AppShell::current();
    if (app == nullptr) {
        engine::logError("the game library made no application object");
        return false;
    }
    if (!app->launchFinished()) {
        engine::logError("the game failed to launch");
        return false;
    }
    return true;
}

}  // namespace lumo::desktop
