/*
 * Plays one music stream and a cache of effects through SDL_mixer, and stops the device whenever
 * nothing can be heard. openAudioBackend brings up SDL audio, the decoders and the device in that
 * order, and closeAudio takes them down in reverse. The music calls change the paused flag, the
 * volume or the track, then let settle bring the mixer and the device into line with that state. A
 * MixerAudio must be destroyed before closeAudio runs, because its destructor still calls the
 * mixer.
 */
#include "mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace lumo::desktop {
namespace {

bool mixerOpen = false;
// The device the mixer opened. The mixer keeps its id to itself; it is the only device this
// process opens, and SDL numbers such devices from 2.
SDL_AudioDeviceID mixerDevice = 0;

// SDL reports an id that is not open as stopped, so the first one playing or paused is taken. A
// result of 0 turns pauseDevice into a no-op.
SDL_AudioDeviceID findOpenDevice() {
    for (SDL_AudioDeviceID id = 2; id < 64; ++id) {
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) return id;
    }
    return 0;
}

void pauseDevice(bool pause) {
    if (mixerDevice != 0) SDL_PauseAudioDevice(mixerDevice, pause ? 1 : 0);
}

}  // namespace

StereoVolumes panToVolumes(float pan) {
    // NaN would pass through the clamp and leave lround without a defined result, so a pan that is
    // not finite counts as centre, 255 on both sides.
    if (!std::isfinite(pan)) return {};
    const float p = std::clamp(pan, -1.0f, 1.0f);
    StereoVolumes v;
    // Only the side away from the pan gets quieter: 0.5 gives left 128 (127.5 rounded) and right
    // 255.
    if (p > 0) v.left = static_cast<int>(std::lround(255.0f * (1.0f - p)));
    if (p < 0) v.right = static_cast<int>(std::lround(255.0f * (1.0f + p)));
    return v;
}

int mixerVolume(float level) {
    // Even positive infinity gives silence here, not full volume. Finite levels are clamped: 0.5
    // gives 64, and 3 gives 128.
    if (!std::isfinite(level)) return 0;
    return static_cast<int>(std::lround(std::clamp(level, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

MixerAudio::~MixerAudio() {
    // Everything is halted first, so that nothing is playing from the music or the chunks as they
    // are freed.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_ != nullptr) Mix_FreeMusic(music_);
    for (auto& [path, c] : chunks_) {
        if (c != nullptr) Mix_FreeChunk(c);
    }
}

void MixerAudio::playMusic(const std::string& path, bool loop) {
    // The same path again restarts the loaded track without reading the file. A failed load leaves
    // music_ null, so the next call tries it again.
    if (music_ == nullptr || path != musicPath_) {
        Mix_HaltMusic();
        if (music_ != nullptr) Mix_FreeMusic(music_);
        music_ = Mix_LoadMUS(path.c_str());
        musicPath_ = path;
        if (music_ == nullptr) {
            engine::logWarning("cannot load music '" + path + "': " + Mix_GetError());
            return;
        }
    }
    if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0) {
        engine::logWarning("cannot play music '" + path + "': " + Mix_GetError());
    }
    // A new track drops the game's pause, but settle pauses it again if the volume is 0.
    musicPaused_ = false;
    settle();
}

void MixerAudio::stopMusic() {
    Mix_HaltMusic();
    settle();
}
void MixerAudio::pauseMusic() {
    musicPaused_ = true;
    settle();
}
void MixerAudio::resumeMusic() {
    musicPaused_ = false;
    settle();
}
void MixerAudio::setMusicVolume(float volume) {
    musicVolume_ = mixerVolume(volume);
    Mix_VolumeMusic(musicVolume_);
    settle();
}

void MixerAudio::settle() {
    const bool audible = !musicPaused_ && musicVolume_ > 0;
    if (audible) {
        Mix_ResumeMusic();
    } else {
        Mix_PauseMusic();
    }
    // Paused music still counts as playing for Mix_PlayingMusic, so `audible` has to be checked as
    // well. With the music muted and one effect running, `silent` is false and the device stays
    // on.
    const bool silent = !(audible && Mix_PlayingMusic() != 0) && Mix_Playing(-1) == 0;
    if (silent != devicePaused_) {
        pauseDevice(silent);
        devicePaused_ = silent;
    }
}

Mix_Chunk* MixerAudio::chunk(const std::string& path) {
    auto found = chunks_.find(path);
    if (found == chunks_.end()) {
        Mix_Chunk* c = Mix_LoadWAV(path.c_str());
        // The null is cached too, so a missing file is reported once and not looked for again.
        if (c == nullptr) engine::logWarning("cannot load sound '" + path + "': " + Mix_GetError());
        found = chunks_.emplace(path, c).first;
    }
    return found->second;
}

void MixerAudio::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    (void)pitch;  // the mixer has no pitch control
    Mix_Chunk* c = chunk(path);
    if (c == nullptr) return;
    // A paused device does not mix, so it is woken before the effect starts; settle is not called
    // on this path.
    if (devicePaused_) {
        pauseDevice(false);
        devicePaused_ = false;
    }
    // The product is clamped, not its factors: gain 2 at effects volume 0.4 gives 102. The volume
    // belongs to the chunk, so it also applies to earlier plays of the same sound that are still
    // running.
    Mix_VolumeChunk(c, mixerVolume(gain * effectsVolume_));
    const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0) return;  // every channel busy: the effect is dropped
    // Channels are reused, so the panning is set every time (255/255 removes it).
    const StereoVolumes v = panToVolumes(pan);
    Mix_SetPanning(channel, static_cast<Uint8>(v.left), static_cast<Uint8>(v.right));
}

std::unique_ptr<engine::AudioBackend> openAudioBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::logWarning(std::string("no audio device (") + SDL_GetError() + "): playing silently");
        return std::make_unique<engine::SilentAudio>();
    }
    const int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    if ((Mix_Init(wanted) & MIX_INIT_MP3) == 0) {
        engine::logWarning(std::string("no MP3 support in the mixer: ") + Mix_GetError());
    }
    // No change allowed: SDL converts to what the hardware wants on its own, after the mix.
    // 512 frames keep the 23 ms of latency that 1024 had at 44.1 kHz.
    if (Mix_OpenAudioDevice(kMixRate, AUDIO_S16SYS, kMixChannels, 512, nullptr, 0) != 0) {
        engine::logWarning(std::string("cannot open audio (") + Mix_GetError() + "): playing silently");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return std::make_unique<engine::SilentAudio>();
    }
    Mix_AllocateChannels(16);
    mixerOpen = true;
    mixerDevice = findOpenDevice();
    return std::make_unique<MixerAudio>();
}

void closeAudio() {
    // Nothing to undo when opening fell back to SilentAudio, which leaves the flag false, or when
    // this has already run.
    if (!mixerOpen) return;
    Mix_CloseAudio();
    mixerDevice = 0;
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    mixerOpen = false;
}

}  // namespace lumo::desktop
