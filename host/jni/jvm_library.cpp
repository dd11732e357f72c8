/*
 * Finds a Java runtime library at run time and takes from it the two functions needed to create a
 * VM or find a running one. loadJvmLibrary tries the candidate paths in order, remembers the first
 * that has both functions, and otherwise reports every path it tried.
 */
#include "jvm_library.h"

#include <dlfcn.h>

#include <cstdlib>

#include "engine/log.h"

namespace lumo::jni {

std::vector<std::string> jvmLibraryCandidates(const char* javaHome) {
    std::vector<std::string> paths;
    // Only an absolute JAVA_HOME counts; unset, empty or relative values add no candidate.
    if (javaHome != nullptr && javaHome[0] == '/')
        paths.push_back(std::string(javaHome) + "/lib/server/libjvm.so");
    paths.emplace_back(LUMO_BUILD_JVM_LIBRARY);
    paths.emplace_back("/usr/lib/jvm/default-java/lib/server/libjvm.so");
    paths.emplace_back("/usr/lib/jvm/java-17-openjdk-amd64/lib/server/libjvm.so");
    // Without a slash in the name, dlopen searches the loader's own directories.
    paths.emplace_back("libjvm.so");
    return paths;
}

bool loadJvmLibrary(JvmEntryPoints& out, std::string& error) {
    // Filled only on success, so later calls skip the search, while after a failure the next call
    // searches again.
    static JvmEntryPoints loaded;
    if (loaded.createJavaVm != nullptr) {
        out = loaded;
        return true;
    }
    std::string tried;
    for (const std::string& path : jvmLibraryCandidates(std::getenv("JAVA_HOME"))) {
        // RTLD_NOW makes unresolved symbols fail here, where the next candidate can still be
        // tried; RTLD_GLOBAL offers the library's symbols to those loaded later.
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (library == nullptr) {
            tried += (tried.empty() ? "" : ", ") + path;
            continue;
        }
        // POSIX guarantees that a data pointer from dlsym converts to a function pointer.
        JvmEntryPoints found;
        found.createJavaVm =
            reinterpret_cast<decltype(found.createJavaVm)>(dlsym(library, "JNI_CreateJavaVM"));
        found.getCreatedJavaVms =
            reinterpret_cast<decltype(found.getCreatedJavaVms)>(dlsym(library, "JNI_GetCreatedJavaVMs"));
        if (found.createJavaVm == nullptr || found.getCreatedJavaVms == nullptr) {
            dlclose(library);
            tried += (tried.empty() ? "" : ", ") + path + " (no JNI entry points)";
            continue;
        }
        engine::logDebug("Java: " + path);
        loaded = found;
        out = found;
        return true;
    }
    error = "no Java runtime found (tried " + tried + ")";
    return false;
}

}  // namespace lumo::jni
