/*
 * Creates, restarts and ends game scenes for the menu and dialogs, handling Classic here and
 * passing Bomb calls on.
 */
#include "ui/GameSceneAccess.h"

#include "core/GameEnv.h"
#include "engine/log.h"
#include "scenes/classic/LumoClassicSence.h"

namespace GameSceneAccess {

engine::Layer* createClassicScene() {
    return LumoClassicSence::create();
}

void restartScene(engine::Node* sceneLayer, bool bombMode) {
    if (bombMode) {
        restartBombScene(sceneLayer);
        return;
    }
    // The flag alone picks the expected type: a Bomb layer with bombMode false is only logged.
    if (auto* classic = dynamic_cast<LumoClassicSence*>(sceneLayer)) {
        classic->restart();
    } else {
        engine::logWarning("restart: the dialog is not on a Classic scene");
    }
}

void showGameOverInExistingScenes() {
    if (gEnvObj.classicScene != nullptr) gEnvObj.classicScene->showGameOver();
    // Not an else branch: with both pointers set, both games end.
    if (gEnvObj.bombScene != nullptr) showBombGameOver(gEnvObj.bombScene);
}

}  // namespace GameSceneAccess
