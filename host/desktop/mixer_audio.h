#pragma once
// Sound through SDL2_mixer: one music stream and effect chunks cached by path.
// Pitch is not supported by the mixer, so effects always play at their own pitch.
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace lumo::desktop {

struct StereoVolumes {
    int left = 255;
    int right = 255;
    constexpr bool operator==(const StereoVolumes&) const = default;
};
/// The mixer's device format: that of every game sound, so decoded effects are held as they
/// are (a quarter of 44.1 kHz stereo) and nothing is resampled while mixing. The game never
/// pans an effect, so one channel loses nothing; a pan asked of a one-channel device is ignored.
inline constexpr int kMixRate = 22050;
inline constexpr int kMixChannels = 1;

/// Pan -1 (left only) .. 0 (centre, both full) .. 1 (right only), as the mixer's 0..255 volumes.
StereoVolumes panToVolumes(float pan);
/// A 0..1 level as the mixer's 0..128 volume, clamped.
int mixerVolume(float level);

class MixerAudio final : public engine::AudioBackend {
public:
    /// Expects an opened mixer (see openAudioBackend).
    MixerAudio() = default;
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    /// `pitch` is ignored: the mixer cannot change it.
    void playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void setEffectsVolume(float volume) override { effectsVolume_ = volume; }

private:
    Mix_Chunk* chunk(const std::string& path);
    /// Muted music is paused, not mixed at volume 0; and with nothing to hear at all the
    /// device is paused too, so that its thread stops mixing. An effect wakes it, and it is
    /// paused again at the next call about the music after the effects have ended.
    void settle();

    Mix_Music* music_ = nullptr;
    std::string musicPath_;
    bool musicPaused_ = false;  // by the game (a background app), apart from muting
    int musicVolume_ = 128;
    bool devicePaused_ = false;
    float effectsVolume_ = 1.0f;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // failed loads stay as null
};

/// Opens the audio device and the mixer and returns a MixerAudio, or SilentAudio (with a
/// log line) when there is no device. closeAudio undoes what this opened.
std::unique_ptr<engine::AudioBackend> openAudioBackend();
void closeAudio();

}  // namespace lumo::desktop
