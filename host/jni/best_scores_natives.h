#pragma once
// The native half of the Java side's BestScores: the best score per leaderboard, read from
// and kept in the game's settings store (host/common/best_scores.h).
#include <jni.h>

namespace lumo::jni {

inline constexpr const char* kBestScoresClass = "com/pellu/tools/BestScores";

/// Binds BestScores.stored and BestScores.keep; false (logged) when the class is missing.
bool registerBestScores(JNIEnv* env);

}  // namespace lumo::jni
