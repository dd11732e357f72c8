#pragma once
// The native methods that the app's Java side calls, declared for the hosts and tests that
// deliver the same events in-process. Enter them on the game thread only.
//
// Java declarations they implement:
//   class com.pellu.tools.PelluJavaBridge: native void callFunctionVideoEvent(int code);
//                                          native void callFunctionQuit();
//   class com.pellu.lumo.LumoActivity (the host activity): native void CallClickAds();
#include <jni.h>

extern "C" {
/// Rewarded-video progress: 4 reset, 5 reward earned, 1 closed; other codes are ignored.
JNIEXPORT void JNICALL Java_com_pellu_tools_PelluJavaBridge_callFunctionVideoEvent(JNIEnv* env,
                                                                                   jobject caller, jint code);
/// Ends the engine's main loop.
JNIEXPORT void JNICALL Java_com_pellu_tools_PelluJavaBridge_callFunctionQuit(JNIEnv* env, jobject caller);
/// Counts an advertisement click in the setting "clickAdsNum".
JNIEXPORT void JNICALL Java_com_pellu_lumo_LumoActivity_CallClickAds(JNIEnv* env, jobject caller);
}
