// The end of a game: the test with its hint that a move schedules, the continue offer, the
// reward clearing and the game's end; its banner and dialog are GameOverBanner.
#include "board/LumoGameElement.h"
#include "bridge/LumoPlatform.h"
#include "core/GameManage.h"
#include "core/GameScreens.h"
#include "engine/actions.h"
#include "engine/settings.h"
#include "pieces/LumoPendingPoint.h"
#include "scenes/common/GameOverBanner.h"
#include "scenes/common/LumoBoardScene.h"

namespace {
constexpr int kDeadPieceOpacity = 100;
constexpr int kLivePieceOpacity = 255;
constexpr float kDecisionSeconds = 1.0f;
constexpr float kRewardSeconds = 0.5f;
constexpr float kTestAfterRewardSeconds = 0.8f;
constexpr int kOfferOrder = 6000;

void setTileOpacity(LumoPendingPoint* piece, int opacity) {
    for (engine::Node* child : piece->children()) {
        if (child->order() == LumoPendingPoint::kTileOrder) child->setOpacity(opacity);
    }
}
}  // namespace

void LumoBoardScene::runDelayed(float seconds, std::function<void()> callback) {
    engine::Action* action = engine::sequence({engine::delay(seconds), engine::call(std::move(callback))});
    action->tag = kGameFlowActionTag;
    runAction(action);
}

bool LumoBoardScene::inRewardCross(int row, int col) {
    return row == 3 || row == 4 || (col >= 3 && col <= 5);
}

bool LumoBoardScene::isEndDecided() const {
    return hasEnded || childByTag(kOfferTag) != nullptr;
}

void LumoBoardScene::checkGameOver() {
    if (isEndDecided()) return;
    isBusy = true;
    // Every piece is tested, so each one shows whether it still fits somewhere.
    for (LumoPendingPoint* piece : tray) {
        if (fitsNowhere(piece)) {
            setTileOpacity(piece, kDeadPieceOpacity);
        } else {
            isBusy = false;
            setTileOpacity(piece, kLivePieceOpacity);
        }
    }
    if (isBusy) runDelayed(kDecisionSeconds, [this] { checkVideoOrOver(); });
}

void LumoBoardScene::checkVideoOrOver() {
    if (isEndDecided()) return;
    // Two quick moves each schedule a test and a decision. This one decides; the others
    // must not end the game beneath the offer or while its video plays.
    stopActionsByTag(kGameFlowActionTag);
    if (hasShownVideo || !LumoPlatform::isVedioAdReady()) {
        showGameOver();
        return;
    }
    if (engine::Layer* offer = GameScreens::make(GameScreens::makers().continueOffer))
        addChild(offer, kOfferOrder, kOfferTag);
    isBusy = false;
    hasShownVideo = true;
    // Flushed at once: an app stopped while the offer is open must not offer it again.
    engine::SettingsStore& settings = engine::SettingsStore::shared();
    settings.setInt(mode_.continueOfferKey, 1);
    GameManage::flushSettings();
}

void LumoBoardScene::onVideoReward() {
    // The video's outcome counts once, and only after the offer has closed.
    if (isEndDecided() || hasTakenReward) return;
    hasTakenReward = true;
    runDelayed(kRewardSeconds, [this] { crushRewardTiles(); });
}

void LumoBoardScene::crushRewardTiles() {
    journal_.continued();
    std::vector<int> collected;
    for (int col = 0; col < kBoardCols; ++col) {
        for (int row = 0; row < kBoardRows; ++row) {
            const BoardCell& cell = state_.at(row, col);
            if (cell.occupied && collectsOnReward(row, col, cell))
                collected.push_back(BoardRules::cellIndex(row, col));
        }
    }
    pushToCrushList(collected);
    // The clearing of a move without its points: a piece that happens to be lifted right
    // now was never placed and earns nothing.
    explodeCrushList();
    runDelayed(kTestAfterRewardSeconds, [this] { checkGameOver(); });
}

void LumoBoardScene::showGameOver() {
    // While the offer is open only its own buttons and countdown end the game; they close it
    // first. A video closed twice, or a close with no video shown, ends nothing more.
    if (isEndDecided()) return;
    hasEnded = true;
    stopActionsByTag(kGameFlowActionTag);
    isBusy = true;
    journal_.ended(state_.score, state_.score > bestScore());
    discardSavedGame();
    GameManage::playSoundEffect("GameOver.mp3");
    engine::Sprite* banner = GameOverBanner::add(*this, kEndBannerTag);
    GameManage::shared().TotalScore = state_.score;
    mode_.raiseBestScore(state_.score);
    if (banner != nullptr) GameOverBanner::sweep(*this, *banner);
}
