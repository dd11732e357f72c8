#include "core/GameEnv.h"

#include "pieces/PendingTileManager.h"

GameEnv gEnvObj;
GameEnv* const gEnv = &gEnvObj;

void resetGameEnv() {
    delete gEnvObj.tileManager;
    gEnvObj = GameEnv{};
}
