/*
 * Plugs the Classic game into the shared board scene. The base class runs the game and calls back
 * here for the next shape, the saved record, the advertisements and the cells a reward collects; a
 * constant table gives it the plain values. A scene enters itself in the environment object when
 * built and takes itself out when destroyed, unless another has replaced it.
 */
#include "scenes/classic/LumoClassicSence.h"

#include "bridge/LumoPlatform.h"
#include "core/GameContext.h"
#include "core/GameEnv.h"
#include "core/GameManage.h"
#include "model/BoardRecords.h"
#include "model/PendingTileManager.h"

int& LumoClassicSence::activeTouchId() {
    return GameContext::current().classicTouchId();
}

namespace {
constexpr GameModeValues kClassicValues{
    .bornPieceScale = 0.6f,
    .backButtonLift = 10.0f,
    .continueOfferKey = "hasShowShipin",
    .bestScore = &PlayerData::maxScore,
    .raiseBestScore = &GameManage::setGameMaxScore,
    .activeTouchId = &LumoClassicSence::activeTouchId,
    .journalMode = GameJournal::Mode::Classic,
    .journalKey = "journal.classic",
    .bestJournalKey = "bestjournal.classic",
};
}  // namespace

LumoClassicSence::LumoClassicSence() noexcept : LumoBoardScene(kClassicValues) {
    gEnvObj().classicScene = this;
}

LumoClassicSence::~LumoClassicSence() {
    // A newer Classic scene may have taken the place already.
    if (gEnvObj().classicScene == this) gEnvObj().classicScene = nullptr;
}

// Null without a tile manager. Otherwise the current score goes into the draw, which is why
// restart sets the score to 0 before it asks for shapes.
const LumoPendingHead* LumoClassicSence::drawShape() {
    return gEnvObj().tileManager != nullptr ? gEnvObj().tileManager->randTiles(score()) : nullptr;
}

void LumoClassicSence::saveMatrixData() {
    BoardRecords::write(boardState(), GameManage::shared().playerMatrixData);
    GameManage::saveData();
}

void LumoClassicSence::loadFromArchieve() {
    const MatrixData& record = GameManage::shared().playerMatrixData;
    resumeGame(record.score, BoardRecords::cellsOf(record), record.tray);
}

bool LumoClassicSence::hasSavedGame() const {
    return GameManage::validMatrixData();
}

void LumoClassicSence::discardSavedGame() {
    GameManage::resetMatrixData();
    // A save skips scores below 1, so an old score left here would come back with a new game that
    // has no points yet.
    GameManage::shared().playerMatrixData.score = 0;
    GameManage::saveData();
}

void LumoClassicSence::requestAds() {
    LumoPlatform::prepareFullAd();
    LumoPlatform::loadVedioAd();
}

bool LumoClassicSence::collectsOnReward(int row, int col, const BoardCell& cell) const {
    (void)cell;
    return inRewardCross(row, col);
}
