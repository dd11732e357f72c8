#pragma once
// Binds the game's native entry points (java_entry/JavaNativeMethods.h) to the Java classes that
// declare them. A VM embedded in the process finds no library to load them from, so they
// are registered by hand, under the same names the exported symbols carry.
#include <jni.h>

namespace lumo::jni {

constexpr const char* kBridgeClass = "com/pellu/tools/PelluJavaBridge";
constexpr const char* kActivityClass = "com/pellu/lumo/LumoActivity";

/// False (logged, no exception left pending) when a class or a native method is missing.
bool registerEntryPoints(JNIEnv* env);

}  // namespace lumo::jni
