/*
 * Checks the Audio facade against a backend that only writes down its calls. Each request leaves
 * two traces: the state or record the facade keeps, and the call that reaches the backend. The
 * tests compare the two, because they differ on purpose: the facade keeps the name as asked and
 * the backend gets the path found. Audio belongs to the current engine context, so a nested
 * context must have its own.
 */
#include "engine/audio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/context.h"
#include "service_test_support.h"

namespace {

using engine::Audio;

/// Keeps what reached the backend, to tell it apart from what the facade records.
struct BackendLog {
    std::vector<std::string> calls;
};

class RecordingAudio final : public engine::AudioBackend {
public:
    // Audio takes ownership of the backend, so the calls go to a log the test owns and can still
    // read. That log has to outlive every call made here.
    explicit RecordingAudio(BackendLog& log) : log_(log) {}
    void playMusic(const std::string& path, bool loop) override {
        log_.calls.push_back("music " + path + (loop ? " loop" : ""));
    }
    void stopMusic() override { log_.calls.push_back("stop"); }
    void pauseMusic() override { log_.calls.push_back("pause"); }
    void resumeMusic() override { log_.calls.push_back("resume"); }
    void setMusicVolume(float v) override { log_.calls.push_back("music volume " + std::to_string(v)); }
    // The other arguments are dropped because the facade's own record is where the tests check
    // them.
    void playEffect(const std::string& path, bool, float, float, float) override {
        log_.calls.push_back("effect " + path);
    }
    void setEffectsVolume(float v) override { log_.calls.push_back("effects volume " + std::to_string(v)); }

private:
    BackendLog& log_;
};

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Assets::shared().setSearchPaths({lumo_test::dataDir()});
        Audio::shared().setBackend(std::make_unique<RecordingAudio>(backend));
    }
    BackendLog backend;
    // Bound once, to the audio of the context current when the fixture is built. It goes on naming
    // that one while a nested context is current.
    Audio& audio = Audio::shared();
};

// The picture serves as a sound because it only has to be found; this backend opens nothing. A
// name that is not found is passed on unchanged and still recorded.
TEST_F(AudioTest, EffectsAreRecordedAsAskedAndPlayedFromTheirFoundPath) {
    audio.playEffect("button.png", false, 1.0f, 0.0f, 1.0f);
    audio.playEffect("missing.mp3", true, 0.5f, -1.0f, 0.25f);

    ASSERT_EQ(audio.effects().size(), 2u);
    EXPECT_EQ(audio.effects()[0].name, "button.png");
    EXPECT_EQ(audio.effects()[1].name, "missing.mp3");
    EXPECT_TRUE(audio.effects()[1].loop);
    EXPECT_FLOAT_EQ(audio.effects()[1].pitch, 0.5f);
    EXPECT_FLOAT_EQ(audio.effects()[1].pan, -1.0f);
    EXPECT_FLOAT_EQ(audio.effects()[1].gain, 0.25f);
    EXPECT_EQ(backend.calls,
              (std::vector<std::string>{"effect " + *engine::Assets::shared().find("button.png"),
                                        "effect missing.mp3"}));

    EXPECT_EQ(audio.takeEffects().size(), 2u);
    EXPECT_TRUE(audio.effects().empty());
}

// The desktop game never takes its effects back: the record must not grow with the session.
TEST_F(AudioTest, KeepsOnlyTheMostRecentEffectsWhenNobodyTakesThem) {
    // Ten more than the record holds, so plays 0 to 9 drop out and the oldest kept is "10.mp3".
    // Index kRecordedEffects - 10 then holds the play numbered kRecordedEffects, which shows that
    // the order holds across the point where old entries gave way.
    const std::size_t played = Audio::kRecordedEffects + 10;
    for (std::size_t i = 0; i < played; ++i) audio.playEffect(std::to_string(i) + ".mp3", false, 1.0f, 0.0f, 1.0f);

    const std::vector<engine::EffectPlay> kept = audio.effects();
    ASSERT_EQ(kept.size(), Audio::kRecordedEffects);
    EXPECT_EQ(kept.front().name, "10.mp3");
    EXPECT_EQ(kept[Audio::kRecordedEffects - 10].name, std::to_string(Audio::kRecordedEffects) + ".mp3");
    EXPECT_EQ(kept.back().name, std::to_string(played - 1) + ".mp3");
    EXPECT_EQ(backend.calls.size(), played);  // every one still reaches the backend

    // One more play pushes out "10.mp3", so the record taken starts at "11.mp3" and is still full.
    audio.playEffect("next.mp3", false, 1.0f, 0.0f, 1.0f);
    const std::vector<engine::EffectPlay> taken = audio.takeEffects();
    ASSERT_EQ(taken.size(), Audio::kRecordedEffects);
    EXPECT_EQ(taken.front().name, "11.mp3");
    EXPECT_EQ(taken.back().name, "next.mp3");
    // Taking empties the record, so the next play is its first entry again and no older one
    // returns.
    audio.playEffect("after.mp3", false, 1.0f, 0.0f, 1.0f);
    ASSERT_EQ(audio.effects().size(), 1u);
    EXPECT_EQ(audio.effects()[0].name, "after.mp3");
}

TEST_F(AudioTest, MusicStateFollowsPlayStopPauseResume) {
    audio.playMusic("missing.mp3", true);
    EXPECT_EQ(audio.music().file, "missing.mp3");
    EXPECT_TRUE(audio.music().loop);
    EXPECT_TRUE(audio.music().playing);

    audio.pauseMusic();
    EXPECT_TRUE(audio.music().paused);
    audio.resumeMusic();
    EXPECT_FALSE(audio.music().paused);

    audio.stopMusic();
    EXPECT_FALSE(audio.music().playing);
    EXPECT_EQ(audio.music().file, "missing.mp3") << "stopping keeps the music's name";

    // Pausing after a stop leaves the state unpaused, yet the request still goes to the backend:
    // that is the second "pause" in the list below.
    audio.pauseMusic();
    EXPECT_FALSE(audio.music().paused) << "nothing plays, so nothing is paused";
    EXPECT_EQ(backend.calls,
              (std::vector<std::string>{"music missing.mp3 loop", "pause", "resume", "stop", "pause"}));
}

// Values outside the range are moved to its nearest end, 3 to 1 and -1 to 0, not refused.
TEST_F(AudioTest, VolumesAreKeptWithinZeroToOne) {
    audio.setMusicVolume(0.2f);
    EXPECT_FLOAT_EQ(audio.music().volume, 0.2f);
    audio.setMusicVolume(3.0f);
    EXPECT_FLOAT_EQ(audio.music().volume, 1.0f);
    audio.setEffectsVolume(-1.0f);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 0.0f);
}

TEST_F(AudioTest, AFreshContextHasFreshSilentAudio) {
    audio.playMusic("a.mp3", false);
    audio.playEffect("b.mp3", false, 1, 0, 1);
    audio.setEffectsVolume(0.5f);
    // Cleared so that anything found later can only have come from the block below.
    backend.calls.clear();
    {
        // Constructing a context makes it current, and the end of the block brings the former one
        // back. Audio::shared() therefore has to be asked again inside the block.
        const engine::EngineContext fresh;
        Audio& other = Audio::shared();
        EXPECT_NE(&other, &audio);
        EXPECT_TRUE(other.music().file.empty());
        EXPECT_TRUE(other.effects().empty());
        EXPECT_FLOAT_EQ(other.effectsVolume(), 1.0f);
        other.playEffect("c.mp3", false, 1, 0, 1);
    }
    EXPECT_TRUE(backend.calls.empty()) << "the other context's audio reached this one's backend";
    EXPECT_EQ(&Audio::shared(), &audio) << "the context before is current again";
}

}  // namespace
