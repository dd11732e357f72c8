#pragma once
// The engine's log. Bad data (a missing file, a broken layout or settings file) is
// reported here and never crashes. Lines go to the platform backend's log.
#include <string_view>

namespace engine {
enum class LogLevel { Debug, Info, Warning, Error };
void log(LogLevel level, std::string_view message);
inline void logDebug(std::string_view m) { log(LogLevel::Debug, m); }
inline void logWarning(std::string_view m) { log(LogLevel::Warning, m); }
inline void logError(std::string_view m) { log(LogLevel::Error, m); }
}  // namespace engine
