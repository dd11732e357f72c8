/*
 * Remembers what was asked of music and effects and passes the requests on to a replaceable
 * backend. A call updates the record first, under the caller's name, then gives the backend the
 * path that the asset lookup finds for that name. Recent effects sit in a ring of limited size,
 * which callers can copy or take away in play order.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/assets.h"

namespace engine {

namespace {
std::string resolve(const std::string& name) {
    // A name the lookup does not know goes to the backend unchanged.
    return Assets::shared().find(name).value_or(name);
}

float clampVolume(float v) {
    // NaN needs its own case: std::clamp would return it unchanged, since comparisons with NaN are
    // false.
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}
}  // namespace

void Audio::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Null selects the silent backend, so this call never leaves backend_ empty.
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudio>();
}

void Audio::playMusic(const std::string& name, bool loop) {
    music_.file = name;
    music_.loop = loop;
    music_.playing = true;
    music_.paused = false;
    backend_->playMusic(resolve(name), loop);
}

void Audio::stopMusic() {
    music_.playing = false;
    music_.paused = false;
    backend_->stopMusic();
}

void Audio::pauseMusic() {
    // Pausing silence changes nothing: there is nothing to resume.
    music_.paused = music_.playing;
    backend_->pauseMusic();
}

void Audio::resumeMusic() {
    music_.paused = false;
    backend_->resumeMusic();
}

void Audio::setMusicVolume(float volume) {
    music_.volume = clampVolume(volume);
    backend_->setMusicVolume(music_.volume);
}

void Audio::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    if (effects_.size() < kRecordedEffects) {
        effects_.push_back({name, loop, pitch, pan, gain});
    } else {
        EffectPlay& oldest = effects_[oldestEffect_];
        oldest.name = name;  // reuses the string's storage
        oldest.loop = loop;
        oldest.pitch = pitch;
        oldest.pan = pan;
        oldest.gain = gain;
        oldestEffect_ = (oldestEffect_ + 1) % kRecordedEffects;
    }
    backend_->playEffect(resolve(name), loop, pitch, pan, gain);
}

void Audio::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    backend_->setEffectsVolume(effectsVolume_);
}

std::vector<EffectPlay> Audio::takeEffects() {
    // Once the ring has wrapped, the oldest entry need not be first: slots D E C with the oldest
    // at 2 become C D E.
    std::rotate(effects_.begin(), effects_.begin() + static_cast<std::ptrdiff_t>(oldestEffect_), effects_.end());
    oldestEffect_ = 0;
    return std::exchange(effects_, {});
}

std::vector<EffectPlay> Audio::effects() const {
    const auto oldest = effects_.begin() + static_cast<std::ptrdiff_t>(oldestEffect_);
    std::vector<EffectPlay> inOrder(oldest, effects_.end());
    inOrder.insert(inOrder.end(), effects_.begin(), oldest);
    return inOrder;
}

}  // namespace engine
