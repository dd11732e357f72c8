/*
 * Picks one Java backend from the options, falling back step by step to the Java-less one.
 * Offscreen is tested first, so it wins over `disabled`.
 */
#include "java_side.h"

#include <filesystem>

#include "desktop_java.h"
#include "engine/log.h"
#include "java_less_side.h"
#include "online_store_natives.h"

namespace lumo::desktop {

std::unique_ptr<engine::JavaBackend> makeJavaSide(const JavaSideOptions& options) {
    if (options.offscreen) return std::make_unique<engine::NoJava>();
    if (options.disabled) return std::make_unique<JavaLessSide>();
    const std::string& jar = options.jar;
    std::error_code ec;
    // The error_code overload does not throw: a path that cannot be examined counts as a missing
    // jar.
    if (!std::filesystem::is_regular_file(jar, ec)) {
        engine::logDebug("no Java side: '" + jar + "' is missing");
        return std::make_unique<JavaLessSide>();
    }
    lumo::jni::setLeaderboardServer(options.leaderboardServer);
    // A VM that does not start leaves the Java-less side in its place.
    return lumo::jni::startDesktopJava(jar, options.jdkArchive, std::make_unique<JavaLessSide>());
}

}  // namespace lumo::desktop
