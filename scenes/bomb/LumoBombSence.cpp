#include "scenes/bomb/LumoBombSence.h"

#include "board/LumoGameElement.h"
#include "bridge/LumoPlatform.h"
#include "core/GameEnv.h"
#include "core/GameManage.h"
#include "pieces/PendingTileManager.h"

int LumoBombSence::activeTouchId = -1;

LumoBombSence::LumoBombSence() noexcept {
    gEnvObj.bombScene = this;
}

LumoBombSence::~LumoBombSence() {
    // A newer Bomb scene may have taken the place already.
    if (gEnvObj.bombScene == this) gEnvObj.bombScene = nullptr;
}

void LumoBombSence::restart() {
    // A restart from the pause dialog may come in the middle of a shake: the scene goes back
    // to its place and the shake's decision must not reach the new game.
    stopShake();
    LumoBoardScene::restart();
}

void LumoBombSence::checkGameOver() {
    if (isBusy) return;
    LumoBoardScene::checkGameOver();
}

const LumoPendingHead* LumoBombSence::drawShape() {
    return gEnvObj.tileManager != nullptr ? gEnvObj.tileManager->randBombTiles(score) : nullptr;
}

int LumoBombSence::bestScore() const {
    return GameManage::playerData.bombMaxScore;
}

void LumoBombSence::raiseBestScore(int finalScore) {
    GameManage::setBombGameMaxScore(finalScore);
}

bool LumoBombSence::hasSavedGame() const {
    return GameManage::validBombMatrixData();
}

void LumoBombSence::discardSavedGame() {
    GameManage::resetBombMatrixData();
    GameManage::playerBombMatrixData.score = 0;
    GameManage::saveData();
}

void LumoBombSence::requestAds() {
    // The Bomb game only asks, at its end, whether a rewarded video happens to be ready.
    LumoPlatform::prepareFullAd();
}

bool LumoBombSence::collectsOnReward(int row, int col, const LumoGameElement& tile) const {
    return inRewardCross(row, col) || tile.isBomb;
}
