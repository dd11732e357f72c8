#include "best_scores_natives.h"

#include <string>

#include "best_scores.h"
#include "engine/settings.h"
#include "jni_backend.h"

namespace lumo::jni {
namespace {

// Java calls these on the game thread, from inside the game's own reportScore call or the
// frame pump, so the store is used as the game uses it.
jint JNICALL stored(JNIEnv* env, jclass /*unused*/, jstring leaderboardId) {
    return host::bestScore(engine::SettingsStore::shared(), toUtf8(env, leaderboardId)).value_or(-1);
}

void JNICALL keep(JNIEnv* env, jclass /*unused*/, jstring leaderboardId, jint score) {
    host::keepBestScore(engine::SettingsStore::shared(), toUtf8(env, leaderboardId), score);
}

}  // namespace

bool registerBestScores(JNIEnv* env) {
    char storedName[] = "stored";
    char storedSignature[] = "(Ljava/lang/String;)I";
    char keepName[] = "keep";
    char keepSignature[] = "(Ljava/lang/String;I)V";
    const JNINativeMethod methods[] = {
        {storedName, storedSignature, reinterpret_cast<void*>(&stored)},
        {keepName, keepSignature, reinterpret_cast<void*>(&keep)},
    };
    jclass target = env->FindClass(kBestScoresClass);
    if (target == nullptr) {
        clearException(env, std::string("Java: no ") + kBestScoresClass + " to keep the best scores");
        return false;
    }
    const bool registered = env->RegisterNatives(target, methods, 2) == JNI_OK;
    if (!registered) clearException(env, std::string("Java: cannot bind ") + kBestScoresClass);
    env->DeleteLocalRef(target);
    return registered;
}

}  // namespace lumo::jni
