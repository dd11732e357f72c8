// The native methods that the app's Java side calls (names in JavaEntryPoints.h). They do
// their work at once, on the calling thread, which must be the game thread: no locks.
#include "bridge/JavaEntryPoints.h"

#include "core/CheckedMath.h"
#include "core/GameManage.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/stage.h"

namespace {
// Codes of callFunctionVideoEvent.
constexpr jint kVideoClosed = 1;
constexpr jint kVideoReset = 4;
constexpr jint kVideoRewarded = 5;
}  // namespace

extern "C" JNIEXPORT void JNICALL Java_com_pellu_tools_PelluJavaBridge_callFunctionVideoEvent(JNIEnv* env,
                                                                                              jobject caller,
                                                                                              jint code) {
    (void)env;
    (void)caller;
    switch (code) {
        case kVideoRewarded:
            GameManage::isRewarded = true;
            engine::logDebug("video event: reward earned");
            break;
        case kVideoReset:
            GameManage::isRewarded = false;
            break;
        case kVideoClosed:
            // Only a reset (4) clears the reward, so a second close repeats the first outcome.
            if (GameManage::isRewarded) {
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

extern "C" JNIEXPORT void JNICALL Java_com_pellu_tools_PelluJavaBridge_callFunctionQuit(JNIEnv* env,
                                                                                        jobject caller) {
    (void)env;
    (void)caller;
    engine::Stage::shared().endMainLoop();
}

extern "C" JNIEXPORT void JNICALL Java_com_pellu_lumo_LumoActivity_CallClickAds(JNIEnv* env, jobject caller) {
    (void)env;
    (void)caller;
    engine::SettingsStore& store = engine::SettingsStore::shared();
    store.setInt("clickAdsNum", checked::saturatingAdd(store.getInt("clickAdsNum", 0), 1));
}
