/*
 * Passes the game-over order to the registered scenes, skipping null ones.
 */
#include "core/GameEnv.h"

void showGameOverInExistingScenes() {
    if (gEnvObj().classicScene != nullptr) gEnvObj().classicScene->showGameOver();
    if (gEnvObj().bombScene != nullptr) gEnvObj().bombScene->showGameOver();
}
