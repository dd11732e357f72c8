// The rewarded video's outcome goes to whichever game scene exists now.
#include "core/GameEnv.h"
#include "core/GameManage.h"
#include "scenes/classic/LumoClassicSence.h"

void GameManage::doReward() {
    if (gEnvObj.classicScene != nullptr) gEnvObj.classicScene->onVideoReward();
    // The Bomb scene's half comes here: gEnvObj.bombScene->onVideoReward().
}

void GameManage::doRewardClose() {
    if (gEnvObj.classicScene != nullptr) gEnvObj.classicScene->showGameOver();
    // The Bomb scene's half comes here: gEnvObj.bombScene->showGameOver().
}
