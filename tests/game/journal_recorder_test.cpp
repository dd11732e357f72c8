// The recorder appends each event to the stored text and holds the journal's size cap to
// the byte: a journal of exactly the cap is kept (and read), one a byte longer is dropped
// with its game's best journal, and the next game records again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameTestFixture.h"
#include "core/JournalRecorder.h"
#include "engine/settings.h"
#include "model/GameJournal.h"

namespace {

class JournalRecorderTest : public GameTestFixture {
protected:
    JournalRecorder recorder{GameJournal::Mode::Classic, "journal.classic", "bestjournal.classic"};

    static std::string stored(const char* key) {
        const std::vector<unsigned char> bytes = engine::SettingsStore::shared().getBytes(key);
        return {bytes.begin(), bytes.end()};
    }

    /// A game whose end line brings the journal to the cap and `over` bytes past it.
    void recordUpToTheCap(std::size_t over) {
        recorder.begin();
        std::size_t left = GameJournal::kMaxBytes - stored("journal.classic").size();
        constexpr std::size_t kPlace = 12, kContinue = 9, kShortestEnd = 6, kLongestEnd = 15;
        const std::size_t places = (left - kShortestEnd) / kPlace;
        for (std::size_t i = 0; i < places; ++i) recorder.placed(1, 9, 9);  // "place 1 9 9\n"
        left -= places * kPlace;
        if (left > kLongestEnd - over) {
            recorder.continued();
            left -= kContinue;
        }
        ASSERT_TRUE(recorder.recording());
        // "end " and a score of left - 5 + over digits.
        int score = 1;
        for (std::size_t digit = kShortestEnd; digit < left + over; ++digit) score *= 10;
        recorder.ended(score, true);
    }
};

TEST_F(JournalRecorderTest, HoldsTheSizeCapToTheByte) {
    recordUpToTheCap(0);
    ASSERT_TRUE(recorder.recording());
    const std::string full = stored("journal.classic");
    EXPECT_EQ(full.size(), GameJournal::kMaxBytes);
    EXPECT_EQ(full, GameJournal::format(recorder.journal()));
    EXPECT_EQ(stored("bestjournal.classic"), full);
    const GameJournal::Parsed parsed = GameJournal::parse(full);
    ASSERT_TRUE(parsed.journal) << parsed.error;
    EXPECT_TRUE(parsed.journal->ended());

    engine::SettingsStore::shared().setBytes("bestjournal.classic", {});
    recordUpToTheCap(1);
    EXPECT_FALSE(recorder.recording());
    EXPECT_TRUE(stored("journal.classic").empty());
    EXPECT_TRUE(stored("bestjournal.classic").empty());

    recorder.begin();  // the next game records again
    EXPECT_TRUE(recorder.recording());
    EXPECT_EQ(stored("journal.classic"), GameJournal::format(recorder.journal()));
}

}  // namespace
