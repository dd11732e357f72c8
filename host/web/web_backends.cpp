/*
 * Forwards the engine's audio and platform calls to the page's imported functions and keeps no
 * state of its own. All sound goes through pageAudio(), whose first string picks the command;
 * arguments a command does not use are passed as "" or 0.
 */
#include "web_backends.h"

#include <string>

#include "page_imports.h"

namespace lumo::web {

void WebAudio::playMusic(const std::string& path, bool loop) {
    pageAudio("playMusic", path.c_str(), loop, 0, 0, 0);
}
void WebAudio::stopMusic() {
    pageAudio("stopMusic", "", 0, 0, 0, 0);
}
void WebAudio::pauseMusic() {
    pageAudio("pauseMusic", "", 0, 0, 0, 0);
}
void WebAudio::resumeMusic() {
    pageAudio("resumeMusic", "", 0, 0, 0, 0);
}
void WebAudio::setMusicVolume(float volume) {
    pageAudio("musicVolume", "", 0, volume, 0, 0);
}
void WebAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    pageAudio("playEffect", path.c_str(), loop, pitch, pan, gain);
}
void WebAudio::setEffectsVolume(float volume) {
    pageAudio("effectsVolume", "", 0, volume, 0, 0);
}

bool WebPlatform::openAddress(const std::string& address) {
    return pageOpenAddress(address.c_str()) != 0;
}

void WebPlatform::writeLog(engine::LogLevel level, std::string_view message) {
    // A string_view need not end in a zero byte, so the length goes along with the pointer.
    pageLog(static_cast<int>(level), message.data(), static_cast<int>(message.size()));
}

}  // namespace lumo::web
