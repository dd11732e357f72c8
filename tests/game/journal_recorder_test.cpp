// The recorder appends each event to the stored text and stops at the journal's size cap:
// a journal one line too long is never stored, and its game keeps no best journal.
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
};

TEST_F(JournalRecorderTest, StopsAtTheSizeCapAndStoresNothing) {
    recorder.begin();
    const std::size_t place = std::string("place 1 9 9\n").size();
    const std::size_t fit = (GameJournal::kMaxBytes - stored("journal.classic").size()) / place;
    for (std::size_t i = 0; i < fit; ++i) recorder.placed(1, 9, 9);
    ASSERT_TRUE(recorder.recording());
    const std::string full = stored("journal.classic");
    EXPECT_EQ(full, GameJournal::format(recorder.journal()));
    EXPECT_GT(full.size() + place, GameJournal::kMaxBytes);
    EXPECT_TRUE(GameJournal::parse(full).journal) << "the largest journal stored is one a server reads";

    recorder.placed(1, 9, 9);
    EXPECT_FALSE(recorder.recording());
    EXPECT_TRUE(stored("journal.classic").empty());
    recorder.ended(100, true);
    EXPECT_TRUE(stored("bestjournal.classic").empty());

    recorder.begin();  // the next game records again
    EXPECT_TRUE(recorder.recording());
    EXPECT_EQ(stored("journal.classic"), GameJournal::format(recorder.journal()));
}

}  // namespace
