// The Bomb scene's half of GameSceneAccess. Until the Bomb scene class exists, the two
// operations that need its type log a warning and do nothing; restarting already works
// through the shared board scene.
#include "engine/log.h"
#include "scenes/classic/LumoClassicSence.h"
#include "scenes/common/LumoBoardScene.h"
#include "ui/GameSceneAccess.h"

namespace GameSceneAccess {

engine::Layer* createBombScene() {
    // TODO(bomb scene): return LumoBombSence::create();
    engine::logWarning("the Bomb scene is not built yet");
    return nullptr;
}

void restartBombScene(engine::Node* sceneLayer) {
    auto* scene = dynamic_cast<LumoBoardScene*>(sceneLayer);
    if (scene == nullptr || dynamic_cast<LumoClassicSence*>(sceneLayer) != nullptr) {
        engine::logWarning("restart: the dialog is not on a Bomb scene");
        return;
    }
    scene->restart();
}

void showBombGameOver(LumoBombSence* scene) {
    // TODO(bomb scene): scene->showGameOver();
    (void)scene;
    engine::logWarning("the Bomb scene's game over is not wired yet");
}

}  // namespace GameSceneAccess
