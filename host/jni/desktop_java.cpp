#include "desktop_java.h"

#include <vector>

#include "embedded_vm.h"
#include "engine/log.h"
#include "entry_points.h"
#include "jni_backend.h"
#include "reward_overlay.h"

namespace lumo::jni {

std::string builtJarPath() {
    return LUMO_JAVA_JAR;
}

std::unique_ptr<engine::JavaBackend> startDesktopJava(const std::string& jarPath) {
    const std::vector<std::string> options = {
        "-Djava.class.path=" + jarPath,
        // The host keeps its own signal handling: Ctrl+C reaches SDL as a quit event.
        "-Xrs",
        // One thread calls into Java and the heap stays small: no parallel collector threads.
        "-XX:+UseSerialGC",
    };
    std::string error;
    JavaVM* vm = startJavaVm(options, error);
    if (vm == nullptr) {
        engine::logWarning("Java: " + error + "; running without the Java side");
        return nullptr;
    }
    JNIEnv* env = currentEnv(vm);
    if (env == nullptr || !registerEntryPoints(env)) {
        // The calls into Java may still work; only the way back is missing.
        engine::logWarning("Java: the game's entry points are not bound; video events will not arrive");
    }
    engine::logDebug("Java: running " + jarPath);
    auto backend = std::make_unique<JniBackend>(vm);
    // As a phone's ad service does, a rewarded video starts loading when the app starts.
    if (std::optional<engine::JavaMethod> preload = backend->findStatic(kVideoClass, "preload", "()V")) {
        backend->callVoid(*preload, {});
        backend->releaseMethod(*preload);
    }
    return backend;
}

}  // namespace lumo::jni
