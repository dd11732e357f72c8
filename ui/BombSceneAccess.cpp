// The Bomb scene's half of GameSceneAccess.
#include "engine/log.h"
#include "scenes/bomb/LumoBombSence.h"
#include "ui/GameSceneAccess.h"

namespace GameSceneAccess {

engine::Layer* createBombScene() {
    return LumoBombSence::create();
}

void restartBombScene(engine::Node* sceneLayer) {
    // A null layer and a layer of another type both make the cast yield null, so either ends in
    // the warning with no game restarted.
    if (auto* bomb = dynamic_cast<LumoBombSence*>(sceneLayer)) {
        bomb->restart();
    } else {
        engine::logWarning("restart: the dialog is not on a Bomb scene");
    }
}

void showBombGameOver(LumoBombSence* scene) {
    // The pointer is used unchecked; showGameOverInExistingScenes tests it first.
    scene->showGameOver();
}

}  // namespace GameSceneAccess
