#pragma once
// Audio behind a backend. The facade resolves file names through the search paths and
// keeps the state that tests and dumps read; backends only make sound.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    /// Stops playback; the music's data stays loaded.
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual void playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void setEffectsVolume(float volume) = 0;
};

/// Makes no sound; the facade's state is all there is.
class SilentAudio final : public AudioBackend {
public:
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float) override {}
    void playEffect(const std::string&, bool, float, float, float) override {}
    void setEffectsVolume(float) override {}
};

struct EffectPlay {
    std::string name;  ///< as the game asked for it
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;
    float gain = 1.0f;
};

struct MusicState {
    std::string file;  ///< as the game asked for it; empty when none was started
    bool loop = false;
    bool playing = false;
    bool paused = false;
    float volume = 1.0f;
};

class Audio {
public:
    /// The current context's audio (engine/context.h).
    static Audio& shared();
    void setBackend(std::unique_ptr<AudioBackend> backend);

    void playMusic(const std::string& name, bool loop);
    void stopMusic();
    void pauseMusic();
    void resumeMusic();
    void setMusicVolume(float volume);
    void playEffect(const std::string& name, bool loop, float pitch, float pan, float gain);
    void setEffectsVolume(float volume);

    [[nodiscard]] const MusicState& music() const { return music_; }
    [[nodiscard]] float effectsVolume() const { return effectsVolume_; }
    /// The most recent effects played since the last `takeEffects`, oldest first: at most
    /// `kRecordedEffects`, so a long session that nobody reads keeps flat memory.
    static constexpr std::size_t kRecordedEffects = 1024;
    std::vector<EffectPlay> takeEffects();
    [[nodiscard]] std::vector<EffectPlay> effects() const;

private:
    std::unique_ptr<AudioBackend> backend_ = std::make_unique<SilentAudio>();
    MusicState music_;
    float effectsVolume_ = 1.0f;
    // A ring once full: the newest play overwrites the oldest, at `oldestEffect_`, so a
    // play costs the same however long the session.
    std::vector<EffectPlay> effects_;
    std::size_t oldestEffect_ = 0;
};

}  // namespace engine
