// The rewarded video's outcome goes to whichever game scene exists now.
#include "core/GameEnv.h"
#include "core/GameManage.h"

void GameManage::doReward() {
    if (gEnvObj().classicScene != nullptr) gEnvObj().classicScene->onVideoReward();
    if (gEnvObj().bombScene != nullptr) gEnvObj().bombScene->onVideoReward();
}

void GameManage::doRewardClose() {
    showGameOverInExistingScenes();
}
