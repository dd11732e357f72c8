#pragma once
// What every fuzz target shares: one engine for the run, a log that keeps nothing (the
// readers log every bad field, and a recording log would grow without end), and the
// assets of the source tree.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets.h"
#include "engine/context.h"
#include "engine/platform.h"

namespace fuzz {

class DiscardingPlatform final : public engine::PlatformBackend {
public:
    bool openAddress(const std::string&) override { return true; }
    void writeLog(engine::LogLevel, std::string_view) override {}
};

inline void discardEngineLog() {
    engine::Platform::shared().setBackend(std::make_unique<DiscardingPlatform>());
}

/// The fuzz process is the host: one engine context for the whole run, its log discarded.
inline void startEngine() {
    static engine::EngineContext context;
    discardEngineLog();
}

inline void useSourceAssets() {
    engine::Assets::shared().setRoot(LUMO_SOURCE_ROOT);
    engine::Assets::shared().setSearchPaths({"res/gameui", "res/snd", "res/common", "res/rate"});
}

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz
