/*
 * Applies outside events to the game's shared state: the reward flag, the main loop and a click
 * counter. For a rewarded video the order matters: 5 sets the flag, and a later 1 reads it to
 * choose doReward; after 4, a close without a 5 between them leads to doRewardClose.
 */
#include "bridge/GameEntryPoints.h"

#include "core/GameManage.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/stage.h"
#include "model/CheckedMath.h"

namespace GameEntryPoints {

void videoEvent(int code) {
    switch (code) {
        case kVideoRewarded:
            GameManage::shared().isRewarded = true;
            engine::logDebug("video event: reward earned");
            break;
        case kVideoReset:
            GameManage::shared().isRewarded = false;
            break;
        case kVideoClosed:
            // Only a reset (4) clears the reward, so a second close repeats the first outcome.
            if (GameManage::shared().isRewarded) {
                GameManage::doReward();
            } else {
                GameManage::doRewardClose();
                engine::logDebug("video event: closed without reward");
            }
            break;
        default:
            break;
    }
}

void quitRequested() {
    engine::Stage::shared().endMainLoop();
}

// A missing setting counts as 0, so the first click stores 1; at the largest int the count stays
// put instead of overflowing.
void adClicked() {
    engine::SettingsStore& store = engine::SettingsStore::shared();
    store.setInt("clickAdsNum", checked::saturatingAdd(store.getInt("clickAdsNum", 0), 1));
}

}  // namespace GameEntryPoints
