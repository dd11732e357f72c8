#pragma once
// libjvm, opened when the Java side is first wanted rather than linked: the game runs
// without a Java runtime installed, and an installed build has no path to the build's JDK.
#include <jni.h>

#include <string>
#include <vector>

namespace lumo::jni {

struct JvmEntryPoints {
    jint (*createJavaVm)(JavaVM**, void**, void*) = nullptr;
    jint (*getCreatedJavaVms)(JavaVM**, jsize, jsize*) = nullptr;
};

/// Where libjvm is looked for, first match wins: $JAVA_HOME's, the JDK this build used,
/// Debian's default and OpenJDK 17's, then the loader's own search path.
std::vector<std::string> jvmLibraryCandidates(const char* javaHome);

/// The entry points of the first candidate that opens (kept open for the process's life);
/// false with `error` naming what was tried when none does.
bool loadJvmLibrary(JvmEntryPoints& out, std::string& error);

}  // namespace lumo::jni
