#pragma once
// The one Java VM of the process. JNI allows a single VM per process, and none after it
// was destroyed, so the VM is started once and lives until the process ends.
#include <jni.h>

#include <string>
#include <vector>

namespace lumo::jni {

/// The VM, started on the calling thread with `options` ("-Djava.class.path=...",
/// "-Xcheck:jni", ...) unless one runs already; null with `error` set when it cannot start.
JavaVM* startJavaVm(const std::vector<std::string>& options, std::string& error);

/// The calling thread's JNIEnv for `vm`, or null when the thread is not attached.
JNIEnv* currentEnv(JavaVM* vm);

}  // namespace lumo::jni
