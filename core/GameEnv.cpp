#include "core/GameEnv.h"

#include "pieces/PendingTileManager.h"

GameEnv gEnvObj;
GameEnv* const gEnv = &gEnvObj;

void showGameOverInExistingScenes() {
    if (gEnvObj.classicScene != nullptr) gEnvObj.classicScene->showGameOver();
    if (gEnvObj.bombScene != nullptr) gEnvObj.bombScene->showGameOver();
}

void resetGameEnv() {
    delete gEnvObj.tileManager;
    gEnvObj = GameEnv{};
}
