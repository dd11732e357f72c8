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
    if (!std::filesystem::is_regular_file(jar, ec)) {
        engine::logDebug("no Java side: '" + jar + "' is missing");
        return std::make_unique<JavaLessSide>();
    }
    std::unique_ptr<engine::JavaBackend> java = lumo::jni::startDesktopJava(jar);
    if (!java) return std::make_unique<JavaLessSide>();
    if (!options.leaderboardServer.empty()) lumo::jni::useLeaderboardServer(*java, options.leaderboardServer);
    return java;
}

}  // namespace lumo::desktop
