#include "desktop_java.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "embedded_vm.h"
#include "engine/log.h"
#include "entry_points.h"
#include "jni_backend.h"
#include "reward_overlay.h"

namespace lumo::jni {
namespace {

/// Whether this process maps the file at `path` (read from /proc/self/maps).
bool processMaps(const std::string& path) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0)
            return true;
    }
    return false;
}

}  // namespace

std::string builtJarPath() {
    return LUMO_JAVA_JAR;
}
std::string builtJdkArchivePath() {
    return LUMO_JDK_ARCHIVE;
}

std::unique_ptr<engine::JavaBackend> startDesktopJava(const std::string& jarPath, const std::string& jdkArchive,
                                                      std::unique_ptr<engine::JavaBackend> withoutVm) {
    std::vector<std::string> options = {
        "-Djava.class.path=" + jarPath,
        // The host keeps its own signal handling: Ctrl+C reaches SDL as a quit event.
        "-Xrs",
        // One thread calls into Java and the heap stays small: no parallel collector threads.
        "-XX:+UseSerialGC",
        // The Java side holds a few small objects: a small heap, grown only if ever needed.
        "-Xms2m",
        "-Xmx24m",
        "-XX:MaxMetaspaceSize=24m",
        // Little Java code runs, and rarely: the quick compiler alone, with a small code cache.
        "-XX:TieredStopAtLevel=1",
        "-XX:CICompilerCount=1",
        "-XX:ReservedCodeCacheSize=8m",
        // The JDK's shared class archive, when present, saves loading and memory.
        "-Xshare:auto",
        // No hsperfdata file in /tmp.
        "-XX:-UsePerfData",
        // A still window wakes nothing: no safepoint every second, and monitors (the Java side
        // holds almost none) deflated once a minute instead of four times a second.
        "-XX:+UnlockDiagnosticVMOptions",
        "-XX:GuaranteedSafepointInterval=0",
        "-XX:AsyncDeflationInterval=60000",
    };
    // The build's archive of the JDK classes the Java side uses: smaller than the JDK's own.
    // One made by another VM is skipped (-Xshare:auto) and every class is loaded.
    const std::filesystem::path archive = jdkArchive;
    std::error_code ec;
    const bool archived = std::filesystem::is_regular_file(archive, ec);
    if (archived) options.push_back("-XX:SharedArchiveFile=" + archive.string());
    // The VM starts while the window opens and the pictures load; the game thread waits for
    // it only at its first call into Java, and makes every call itself.
    struct Start {
        JavaVM* vm = nullptr;
        std::string error;
        long long milliseconds = 0;
    };
    auto start = std::make_shared<Start>();
    std::future<JavaVM*> starting = std::async(std::launch::async, [options, start] {
        const auto began = std::chrono::steady_clock::now();
        start->vm = startJavaVm(options, start->error);
        // This thread ends here: only the game's thread stays attached.
        if (start->vm != nullptr) start->vm->DetachCurrentThread();
        start->milliseconds =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began)
                .count();
        return start->vm;
    });
    return std::make_unique<JniBackend>(
        std::move(starting),
        [jarPath, start, archive = archived ? archive.string() : std::string()](JniBackend& backend,
                                                                                JNIEnv* env) {
            if (start->vm == nullptr) {
                engine::logWarning("Java: " + start->error + "; running without the Java side");
                return;
            }
            if (!registerEntryPoints(env)) {
                // The calls into Java may still work; only the way back is missing.
                engine::logWarning(
                    "Java: the game's entry points are not bound; video events will not arrive");
            }
            engine::logDebug("Java: running " + jarPath + " (the VM started in " +
                             std::to_string(start->milliseconds) + " ms, beside the window)");
            if (!archive.empty()) {
                engine::logDebug(processMaps(archive)
                                     ? "Java: the JDK's classes mapped from " + archive
                                     : "Java: " + archive +
                                           " was made by another VM; its classes load one by one");
            }
            // As a phone's ad service does, a rewarded video starts loading when the app starts.
            if (std::optional<engine::JavaMethod> preload =
                    backend.findStatic(kVideoClass, "preload", "()V")) {
                backend.callVoid(*preload, {});
                backend.releaseMethod(*preload);
            }
        },
        std::move(withoutVm));
}

}  // namespace lumo::jni
