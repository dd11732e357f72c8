#include "engine/log.h"

#include "engine/platform.h"

namespace engine {

void log(LogLevel level, std::string_view message) {
    Platform::shared().backend().writeLog(level, message);
}

}  // namespace engine
