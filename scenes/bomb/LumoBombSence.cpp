#include "scenes/bomb/LumoBombSence.h"

#include "bridge/LumoPlatform.h"
#include "core/GameContext.h"
#include "core/GameEnv.h"
#include "core/GameManage.h"
#include "model/BoardRecords.h"
#include "model/PendingTileManager.h"

int& LumoBombSence::activeTouchId() {
    return GameContext::current().bombTouchId();
}

namespace {
constexpr GameModeValues kBombValues{
    .bornPieceScale = 0.52f,  // a born piece enters at its resting scale
    .backButtonLift = 13.0f,
    .continueOfferKey = "hasShowBombShipin",
    .bestScore = &PlayerData::bombMaxScore,
    .raiseBestScore = &GameManage::setBombGameMaxScore,
    .activeTouchId = &LumoBombSence::activeTouchId,
    .journalMode = GameJournal::Mode::Bomb,
    .journalKey = "journal.bomb",
    .bestJournalKey = "bestjournal.bomb",
};
}  // namespace

LumoBombSence::LumoBombSence() noexcept : LumoBoardScene(kBombValues) {
    gEnvObj().bombScene = this;
}

LumoBombSence::~LumoBombSence() {
    // A newer Bomb scene may have taken the place already.
    if (gEnvObj().bombScene == this) gEnvObj().bombScene = nullptr;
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
    return gEnvObj().tileManager != nullptr ? gEnvObj().tileManager->randBombTiles(score()) : nullptr;
}

void LumoBombSence::saveMatrixData() {
    BombMatrixData& record = GameManage::shared().playerBombMatrixData;
    BoardRecords::write(boardState(), record);
    record.movesSinceBomb = movesSinceBomb;
    GameManage::saveData();
}

void LumoBombSence::loadFromArchieve() {
    const BombMatrixData& record = GameManage::shared().playerBombMatrixData;
    // Taken as it comes, INT_MIN and INT_MAX included: counting on from it saturates.
    movesSinceBomb = record.movesSinceBomb;
    resumeGame(record.score, BoardRecords::cellsOf(record), record.tray);
}

bool LumoBombSence::hasSavedGame() const {
    return GameManage::validBombMatrixData();
}

void LumoBombSence::discardSavedGame() {
    GameManage::resetBombMatrixData();
    GameManage::shared().playerBombMatrixData.score = 0;
    GameManage::saveData();
}

void LumoBombSence::requestAds() {
    // The Bomb game only asks, at its end, whether a rewarded video happens to be ready.
    LumoPlatform::prepareFullAd();
}

bool LumoBombSence::collectsOnReward(int row, int col, const BoardCell& cell) const {
    return inRewardCross(row, col) || cell.bomb;
}
