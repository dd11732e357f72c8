#include "engine/log.h"

#include "engine/context.h"
#include "engine/platform.h"

namespace engine {

void log(LogLevel level, std::string_view message) {
    // Before the host's context exists, or after it is gone, warnings still reach someone.
    if (!EngineContext::exists()) {
        if (level >= LogLevel::Warning) writeToStderr(level, message);
        return;
    }
    Platform::shared().backend().writeLog(level, message);
}

}  // namespace engine
