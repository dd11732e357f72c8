#pragma once
// The page's sound and platform services: each call goes to the page's JavaScript
// (page/lumo-audio.js plays through Web Audio; addresses open in a new tab).
#include "engine/audio.h"
#include "engine/platform.h"

namespace lumo::web {

class WebAudio final : public engine::AudioBackend {
public:
    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    void playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void setEffectsVolume(float volume) override;
};

class WebPlatform final : public engine::PlatformBackend {
public:
    /// In a new tab; the page refuses anything but web and "mailto:" addresses.
    bool openAddress(const std::string& address) override;
    /// To the browser's console: errors and warnings always, the rest with `?verbose=1`.
    void writeLog(engine::LogLevel level, std::string_view message) override;
};

}  // namespace lumo::web
