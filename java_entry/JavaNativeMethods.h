#pragma once
// The native methods that the app's Java side calls, under the names the Java declarations
// give them. The game's only use of jni.h: each forwards to the plain entry point of
// bridge/GameEntryPoints.h, which is what everything in-process calls instead.
//
// Java declarations they implement:
//   class com.pellu.tools.PelluJavaBridge: native void callFunctionVideoEvent(int code);
//                                          native void callFunctionQuit();
//   class com.pellu.lumo.LumoActivity (the host activity): native void CallClickAds();
#include <jni.h>

extern "C" {
JNIEXPORT void JNICALL Java_com_pellu_tools_PelluJavaBridge_callFunctionVideoEvent(JNIEnv* env,
                                                                                   jobject caller, jint code);
JNIEXPORT void JNICALL Java_com_pellu_tools_PelluJavaBridge_callFunctionQuit(JNIEnv* env, jobject caller);
JNIEXPORT void JNICALL Java_com_pellu_lumo_LumoActivity_CallClickAds(JNIEnv* env, jobject caller);
}
