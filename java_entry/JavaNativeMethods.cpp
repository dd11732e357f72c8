/*
 * Passes three calls from Java straight on to GameEntryPoints. The environment and caller
 * arguments stay unnamed because nothing here uses them, and the one value that crosses over, the
 * video code, is handed on unchanged.
 */
#include "java_entry/JavaNativeMethods.h"

#include "bridge/GameEntryPoints.h"

extern "C" JNIEXPORT void JNICALL Java_com_pellu_tools_PelluJavaBridge_callFunctionVideoEvent(JNIEnv*,
                                                                                              jobject,
                                                                                              jint code) {
    GameEntryPoints::videoEvent(code);
}

extern "C" JNIEXPORT void JNICALL Java_com_pellu_tools_PelluJavaBridge_callFunctionQuit(JNIEnv*, jobject) {
    GameEntryPoints::quitRequested();
}

extern "C" JNIEXPORT void JNICALL Java_com_pellu_lumo_LumoActivity_CallClickAds(JNIEnv*, jobject) {
    GameEntryPoints::adClicked();
}
