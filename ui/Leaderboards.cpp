/*
 * Sends the stored Classic and Bomb best scores to their boards, then opens the leaderboards,
 * whichever mode was played.
 */
#include "ui/Leaderboards.h"

#include "bridge/LumoPlatform.h"
#include "core/GameConfig.h"
#include "core/GameManage.h"

void Leaderboards::reportBestScoresAndShow() {
    LumoPlatform::reportScore(GameConfig::classicLeaderboardId, GameManage::shared().playerData.maxScore);
    LumoPlatform::reportScore(GameConfig::bombLeaderboardId, GameManage::shared().playerData.bombMaxScore);
    LumoPlatform::showLeaderboards();
}
