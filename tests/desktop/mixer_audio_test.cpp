/*
 * Checks the SDL_mixer backend at three levels: the plain conversions of pan and level, real
 * playback on a driver without a device, and the silent backend that takes over when no driver
 * opens. The playback fixture writes a short tone, opens the backend and calls it, and the tests
 * read the outcome from SDL_mixer's and SDL's own global state. Because that state is shared, each
 * playback test has to release its backend and then close the audio before the next one opens it.
 * One test also reads the MP3 headers of the shipped sounds to compare their format with the
 * device's.
 */
#include "mixer_audio.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <vector>

#include "display_fixture.h"

namespace lumo::desktop {
namespace {

struct PanCase {
    float pan;
    StereoVolumes expected;
};

// Pan 0.5 keeps the second side at 255 and leaves the first half of it, 127.5, rounded to 128.
// Values beyond -1 and 1 count as those ends, and NaN counts as the centre.
TEST(MixerAudioLevels, PanKeepsTheNearSideFullAndFadesTheOther) {
    const PanCase table[] = {
        {0.0f, {255, 255}},  {-1.0f, {255, 0}},
        {1.0f, {0, 255}},    {0.5f, {128, 255}},
        {-0.5f, {255, 128}}, {-3.0f, {255, 0}},
        {7.0f, {0, 255}},    {std::numeric_limits<float>::quiet_NaN(), {255, 255}},
    };
    for (const PanCase& c : table) EXPECT_EQ(panToVolumes(c.pan), c.expected) << "pan " << c.pan;
}

// Levels outside 0 to 1 are held to the nearer end, except that infinity gives silence and not
// full volume.
TEST(MixerAudioLevels, LevelsBecomeMixerVolumes) {
    EXPECT_EQ(mixerVolume(1.0f), MIX_MAX_VOLUME);
    EXPECT_EQ(mixerVolume(0.5f), 64);
    EXPECT_EQ(mixerVolume(0.0f), 0);
    EXPECT_EQ(mixerVolume(2.0f), MIX_MAX_VOLUME);
    EXPECT_EQ(mixerVolume(-1.0f), 0);
    EXPECT_EQ(mixerVolume(std::numeric_limits<float>::infinity()), 0);
}

/// Half a second of a 440 Hz tone as a 16-bit mono WAV file.
void writeTone(const std::filesystem::path& file) {
    const std::uint32_t rate = 22050;
    // That makes 11025 samples and, at two bytes each, 22050 bytes of data; a later test checks
    // this length on the decoded sound.
    const std::uint32_t samples = rate / 2;
    const std::uint32_t dataBytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    // WAV numbers are little-endian and these helpers write the host's own byte order, so the file
    // comes out right on a little-endian machine.
    const auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out the eight bytes before its end: 36 bytes of header remain, and with
    // 22050 bytes of data it is 22086.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Bytes per second, then bytes per sample frame and bits per sample. They must agree with the
    // rate and the mono 16-bit format given above.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (std::uint32_t i = 0; i < samples; ++i) {
        // The value goes through a signed type first, because turning a negative floating-point
        // number straight into an unsigned one is undefined.
        u16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(8000 * std::sin(i * 2 * M_PI * 440 / rate))));
    }
}

// Runs on SDL's dummy audio driver, which consumes sound without a device.
class MixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        tone_ = (dir_.path() / "tone.wav").string();
        writeTone(tone_);
        backend_ = openAudioBackend();
        // The cast gives null if opening fell back to another backend. The assertion then stops
        // the test before its body uses `audio_`.
        audio_ = dynamic_cast<MixerAudio*>(backend_.get());
        ASSERT_NE(audio_, nullptr) << "the dummy audio driver should open";
    }
    void TearDown() override {
        // The backend goes first, so that it lets go of its sounds while the mixer is still open.
        // `audio_` points into it and must not be used after this.
        backend_.reset();
        closeAudio();
    }

    testing::TempDir dir_;
    std::string tone_;
    std::unique_ptr<engine::AudioBackend> backend_;
    MixerAudio* audio_ = nullptr;
};

TEST_F(MixerAudioTest, MusicPausesResumesAndStopsKeepingItsData) {
    audio_->playMusic(tone_, true);
    // SDL_mixer counts paused music as playing, so the pause has to be read from Mix_PausedMusic.
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    audio_->pauseMusic();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    audio_->resumeMusic();
    EXPECT_EQ(Mix_PausedMusic(), 0);
    audio_->setMusicVolume(0.2f);
    // Passing -1 asks for the volume without changing it. 0.2 x 128 is 25.6, which is rounded to
    // 26.
    EXPECT_EQ(Mix_VolumeMusic(-1), 26);
    audio_->stopMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);

    std::filesystem::remove(tone_);  // playing again must not need the file
    audio_->playMusic(tone_, true);
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}

TEST_F(MixerAudioTest, EffectsPlayAtGainTimesEffectsVolume) {
    audio_->setEffectsVolume(0.5f);
    audio_->playEffect(tone_, true, 2.0f, -1.0f, 0.5f);
    // One sounding channel is required before the search below, which has no upper bound and would
    // not end without it.
    ASSERT_EQ(Mix_Playing(-1), 1);
    int channel = 0;
    while (Mix_Playing(channel) == 0) ++channel;
    EXPECT_EQ(Mix_VolumeChunk(Mix_GetChunk(channel), -1), 32);  // 0.5 x 0.5 of 128
}

// Muted or paused music costs the audio thread nothing: the stream stops, and with no effect
// sounding the device stops asking for samples; an effect starts it again.
TEST_F(MixerAudioTest, NothingToHearPausesTheMusicAndTheDevice) {
    // The mixer's device is the one open device.
    const auto deviceStatus = [] {
        // SDL keeps device id 1 for its older SDL_OpenAudio call, so devices opened the newer way
        // start at 2. Ids that are not open report stopped and are passed over.
        for (SDL_AudioDeviceID id = 2; id < 64; ++id) {
            const SDL_AudioStatus s = SDL_GetAudioDeviceStatus(id);
            if (s != SDL_AUDIO_STOPPED) return s;
        }
        return SDL_AUDIO_STOPPED;
    };
    // The first two values after the name are what the test does to the music; the last two are
    // what the mixer and the device must then report.
    struct Case {
        const char* what;
        bool pausedByGame;
        float volume;
        bool musicPaused;
        SDL_AudioStatus device;
    };
    const Case table[] = {
        {"playing", false, 0.5f, false, SDL_AUDIO_PLAYING},
        {"muted", false, 0.0f, true, SDL_AUDIO_PAUSED},
        {"paused", true, 0.5f, true, SDL_AUDIO_PAUSED},
        {"paused and muted", true, 0.0f, true, SDL_AUDIO_PAUSED},
    };
    for (const Case& c : table) {
        audio_->playMusic(tone_, true);
        audio_->setMusicVolume(c.volume);
        if (c.pausedByGame) audio_->pauseMusic();
        EXPECT_EQ(Mix_PausedMusic() != 0, c.musicPaused) << c.what;
        EXPECT_EQ(deviceStatus(), c.device) << c.what;
        // Lifts the game's pause so that it does not carry over into the next row. The volume
        // needs no reset, as each row sets its own.
        audio_->resumeMusic();
    }

    audio_->setMusicVolume(0.0f);
    audio_->playEffect(tone_, false, 1, 0, 1);
    EXPECT_EQ(deviceStatus(), SDL_AUDIO_PLAYING) << "an effect plays while the music is muted";
    // The effect wakes the device but must not wake the muted music with it.
    EXPECT_EQ(Mix_PausedMusic(), 1);
    audio_->setMusicVolume(0.5f);
    EXPECT_EQ(Mix_PausedMusic(), 0) << "unmuted, the music goes on";

    audio_->stopMusic();
    // This halts the effect in the mixer itself, past the backend, so a call to the backend
    // follows before the device is checked.
    Mix_HaltChannel(-1);
    audio_->setMusicVolume(0.5f);
    EXPECT_EQ(deviceStatus(), SDL_AUDIO_PAUSED) << "no music and no effect";
}

struct SoundFormat {
    int rate = 0;
    int channels = 0;
};

/// The rate and channel count in an MP3's first frame header, past any ID3v2 tag.
std::optional<SoundFormat> mp3Format(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), {}};
    std::size_t at = 0;
    if (b.size() >= 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3') {
        // The tag's size is four bytes of seven bits each: 0, 0, 2, 1 means 2 x 128 + 1 = 257. It
        // leaves out the tag's own ten-byte header, so the search would start at 267.
        at = 10 + ((b[6] & 0x7f) << 21 | (b[7] & 0x7f) << 14 | (b[8] & 0x7f) << 7 | (b[9] & 0x7f));
        // This flag announces a ten-byte footer that the size does not count either.
        if ((b[5] & 0x10) != 0) at += 10;
    }
    // Four bytes must remain for a frame header. The same condition ends the search at once for an
    // empty file or a tag that claims to reach past the end.
    for (; at + 4 <= b.size(); ++at) {
        // A frame starts with eleven set bits: a full 0xff byte and the top three bits of the
        // next.
        if (b[at] != 0xff || (b[at + 1] & 0xe0) != 0xe0) continue;
        const int version = (b[at + 1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
        const int rateIndex = (b[at + 2] >> 2) & 3;
        // These values are reserved, so the match was chance and the search goes on. It also keeps
        // the zero row of the table from being used.
        if (version == 1 || rateIndex == 3) continue;
        static constexpr int kRates[4][3] = {
            {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
        // With second and third bytes 0xfb and 0x90 the version bits are 3 and the rate index is
        // 0, giving 44100. Channel mode 3 is mono; the other three modes carry two channels.
        return SoundFormat{kRates[version][rateIndex], ((b[at + 3] >> 6) & 3) == 3 ? 1 : 2};
    }
    return std::nullopt;
}

// A sound in another format would be resampled, or mixed down to one channel, without a word:
// the device's format has to change with it.
TEST_F(MixerAudioTest, EverySoundIsInTheDevicesFormatAndHeldInIt) {
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    // The call returns how often the device has been opened, so 1 also shows that earlier tests
    // closed theirs.
    ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
    EXPECT_EQ(rate, kMixRate);
    EXPECT_EQ(channels, kMixChannels);

    int sounds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(LUMO_SOURCE_ROOT "/res/snd")) {
        ++sounds;
        const std::string name = entry.path().filename().string();
        ASSERT_EQ(entry.path().extension(), ".mp3") << name << ": check its format, then let this read it";
        const std::optional<SoundFormat> f = mp3Format(entry.path());
        ASSERT_TRUE(f.has_value()) << name << ": no MP3 frame";
        EXPECT_EQ(f->rate, kMixRate) << name;
        EXPECT_EQ(f->channels, kMixChannels) << name;
    }
    // Without this an empty folder would pass, since the loop would check nothing.
    EXPECT_GT(sounds, 0);

    // Half a second of 22.05 kHz mono, 16-bit, decoded without growing.
    audio_->playEffect(tone_, false, 1, 0, 1);
    ASSERT_EQ(Mix_Playing(-1), 1);
    int channel = 0;
    while (Mix_Playing(channel) == 0) ++channel;
    // 11025 samples of two bytes. Had the sound been converted to stereo at twice the rate, it
    // would take four times as much.
    EXPECT_EQ(Mix_GetChunk(channel)->alen, 22050u);
}

TEST_F(MixerAudioTest, MissingFilesAreSkipped) {
    audio_->playMusic((dir_.path() / "none.mp3").string(), true);
    audio_->playEffect((dir_.path() / "none.mp3").string(), false, 1, 0, 1);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST(MixerAudioFallback, NoDeviceMeansSilence) {
    // Copied before setenv, which may invalidate the pointer that getenv returned.
    const std::string old = std::getenv("SDL_AUDIODRIVER") != nullptr ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const auto backend = openAudioBackend();
    setenv("SDL_AUDIODRIVER", old.c_str(), 1);
    EXPECT_NE(dynamic_cast<engine::SilentAudio*>(backend.get()), nullptr);
    closeAudio();
}

}  // namespace
}  // namespace lumo::desktop
