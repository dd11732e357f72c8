#include "app/GameApplication.h"

#include <ctime>
#include <memory>

#include "app/ScreenWiring.h"
#include "bridge/LumoPlatform.h"
#include "core/GameConfig.h"
#include "core/GameContext.h"
#include "core/GameEnv.h"
#include "core/GameManage.h"
#include "core/ScreenFit.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/frame_atlas.h"
#include "engine/log.h"
#include "engine/puppet.h"
#include "engine/settings.h"
#include "engine/stage.h"
#include "model/CheckedMath.h"
#include "model/GameRandom.h"
#include "model/PendingTileManager.h"
#include "ui/LumoMainMenuSence.h"

namespace {

constexpr engine::Size2 kWindowPixels{1080.0f, 1920.0f};
constexpr float kEffectsVolume = 0.5f;

void fitDesignResolution() {
    if (!ScreenFit::fitDesignResolution()) return;
    const engine::View& view = engine::Stage::shared().view();
    GameManage::shared().offsetY = (view.visibleSize().height - ScreenFit::kDesignHeight) * 0.5f;
}

void createShapeCatalogue() {
    // A later launch in the same game context keeps the catalogue: pieces may still point into it.
    if (gEnvObj().tileManager != nullptr) return;
    gEnvObj().tileManager = new PendingTileManager(GameContext::current().random());
    gEnvObj().tileManager->init();
}

}  // namespace

GameApplication* lumoStartLibrary() {
    GameContext& game = GameContext::current();
    game.replaceApplication(nullptr);  // the old one goes before the new one is made
    auto made = std::make_unique<GameApplication>();
    GameApplication* theApplication = made.get();
    game.replaceApplication(std::move(made));
    engine::logDebug("lumoStartLibrary: application created");
    return theApplication;
}

engine::SurfaceAttributes GameApplication::surfaceAttributes() {
    engine::SurfaceAttributes attributes;
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    attributes.samples = 0;
    return attributes;
}

bool GameApplication::launchFinished() {
    GameRandom::seed(static_cast<unsigned>(std::time(nullptr)));
    wireGameScreens();

    engine::Stage& stage = engine::Stage::shared();
    if (!stage.hasView()) stage.createView(GameConfig::viewName, kWindowPixels, 1.0f);
    fitDesignResolution();
    stage.setFrameInterval(1.0 / 60.0);

    engine::Assets::shared().appendSearchPath("res");
    setResourceSearchPath();

    GameManage::loadData();
    createShapeCatalogue();
    GameManage::getInstance();  // reads the music switch, which playMusic needs

    toMainMenuLayer();
    return true;
}

void GameApplication::setResourceSearchPath() {
    engine::Assets::shared().setSearchPaths({"res/gameui", "res/snd", "res/common", "res/rate"});
}

void GameApplication::toMainMenuLayer() {
    // The clearing and bomb animations: parsed when first shown, or when the host is idle.
    engine::PuppetLibrary::shared().loadLater("candyxiaochu.ExportJson");
    engine::PuppetLibrary::shared().loadLater("zhadan_2.ExportJson");
    engine::FrameAtlas::shared().loadSheet("elements.plist");

    GameManage::playMusic("bg.mp3", true);
    engine::Audio::shared().setEffectsVolume(kEffectsVolume);

    engine::SettingsStore& store = engine::SettingsStore::shared();
    // Saturates: a stored count at INT_MAX must not wrap.
    store.setInt("playTimes", checked::saturatingAdd(store.getInt("playTimes", 0), 1));

    GameManage::shared().bannerHeight = LumoPlatform::isSignIn();
    LumoPlatform::playAd();

    // The start screen: a new scene that becomes the running one, with no transition.
    engine::Scene* scene = engine::Scene::create();
    // Without its menu the scene still runs, empty, so the stage always has a scene.
    if (LumoMainMenuSence* menu = LumoMainMenuSence::create())
        scene->addChild(menu, 0, LumoMainMenuSence::kLayerTag);
    engine::Stage::shared().runScene(scene);
}

void GameApplication::enteredBackground() {
    // A phone may end a background app without a word: what is set only in memory (a
    // rating choice, the launch count) is written now.
    GameManage::flushSettings();
    engine::Stage::shared().stopLoop();
    engine::Audio::shared().pauseMusic();
}

void GameApplication::enteredForeground() {
    engine::Stage::shared().startLoop();
    if (GameManage::shared().MusicOn) engine::Audio::shared().resumeMusic();
}
