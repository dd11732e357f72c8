// The journal a real game records replays, without a scene, to the score the game reached:
// games of both modes played with touches through the stage, with a continue taken at
// their first end and a resume in a new scene with the random sequence seeded afresh (a
// new launch) part-way. The text the game stores, one line at a time, is the whole
// journal's text. A journal edited after the fact is refused with its line.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "SceneTestFixture.h"
#include "core/GameContext.h"
#include "engine/settings.h"
#include "model/GameJournal.h"
#include "model/GameRandom.h"
#include "model/GameReplay.h"
#include "scenes/bomb/LumoBombSence.h"

namespace {

struct Placement {
    int slot, row, col;
};

template <class GameScene>
class JournalReplayTest : public BoardSceneFixture<GameScene> {
protected:
    using Base = BoardSceneFixture<GameScene>;

    std::vector<Placement> placements() {
        GameScene& s = *this->scene;
        s.resetTipsTiles();
        const BoardRules::BoardCells cells = s.boardCells();
        std::vector<Placement> found;
        for (std::size_t slot = 0; slot < s.tray.size(); ++slot) {
            const BoardRules::Footprint piece = LumoBoardScene::footprintOf(*s.tray[slot]);
            for (int row = 0; row < kBoardRows; ++row) {
                for (int col = 0; col < kBoardCols; ++col) {
                    if (BoardRules::fitAt(cells, piece, row, col).fits)
                        found.push_back({static_cast<int>(slot), row, col});
                }
            }
        }
        return found;
    }

    /// The mode's journal setting: "journal.classic", "bestjournal.bomb", ...
    static std::string stored(const char* prefix) {
        const bool bomb = std::is_same_v<GameScene, LumoBombSence>;
        const std::vector<unsigned char> bytes =
            engine::SettingsStore::shared().getBytes(std::string(prefix) + (bomb ? "bomb" : "classic"));
        return {bytes.begin(), bytes.end()};
    }

    /// Plays random fitting moves until the game is over, or `moves` have been made.
    /// The continue offer's video is watched to its end.
    void play(std::mt19937& choose, int moves) {
        for (int made = 0; made < moves;) {
            GameScene& s = *this->scene;
            if (s.hasEnded) return;
            if (engine::Node* offer = s.childByTag(LumoBoardScene::kOfferTag)) {
                s.removeChild(offer);
                s.onVideoReward();
                Base::seconds(1.5f);
                continue;
            }
            if (s.isBusy || s.runningActionCount() > 0) {
                Base::frames(1);
                continue;
            }
            const std::vector<Placement> options = placements();
            if (options.empty()) {
                Base::frames(1);
                continue;
            }
            const Placement p = options[std::uniform_int_distribution<std::size_t>(0, options.size() - 1)(choose)];
            const std::size_t before = s.tray.size();
            this->drag(static_cast<std::size_t>(p.slot), p.row, p.col);
            ASSERT_EQ(s.tray.size(), before) << "the drop of a fitting piece was refused";
            ++made;
        }
    }
};

using Modes = ::testing::Types<LumoClassicSence, LumoBombSence>;
TYPED_TEST_SUITE(JournalReplayTest, Modes);

TYPED_TEST(JournalReplayTest, AGamePlayedOverTwoLaunchesReplaysToItsScore) {
    this->useJavaWithVideo(true);
    this->launch();
    int continues = 0;
    for (const unsigned seed : {3u, 11u, 2024u}) {
        GameRandom::seed(seed);
        std::mt19937 choose(seed);
        this->openScene();
        this->scene->restart();
        this->play(choose, 12);
        ASSERT_FALSE(this->scene->hasEnded) << "seed " << seed << ": over before the resume";
        EXPECT_EQ(this->stored("journal."), GameJournal::format(this->scene->journal().journal()));
        const int scoreBefore = this->scene->score();

        GameRandom::seed(seed * 7919u);  // the next launch seeds the sequence afresh
        this->openScene();
        ASSERT_EQ(this->scene->score(), scoreBefore) << "the new scene did not resume the saved game";
        ASSERT_TRUE(this->scene->journal().recording());
        this->play(choose, 100000);
        ASSERT_TRUE(this->scene->hasEnded);

        const GameJournal::Journal& journal = this->scene->journal().journal();
        ASSERT_TRUE(journal.ended());
        const std::string text = GameJournal::format(journal);
        EXPECT_EQ(this->stored("journal."), text) << "seed " << seed;
        if (seed == 3u) {
            EXPECT_EQ(this->stored("bestjournal."), text) << "the first game is the best so far";
        }
        const GameJournal::Parsed parsed = GameJournal::parse(text);
        ASSERT_TRUE(parsed.journal) << parsed.error;
        EXPECT_EQ(*parsed.journal, journal);
        const bool continued = text.find("\ncontinue\n") != std::string::npos;
        EXPECT_EQ(continued, this->scene->hasTakenReward) << "seed " << seed;
        continues += continued ? 1 : 0;
        EXPECT_NE(text.find("\nresume "), std::string::npos);

        const GameReplay::Outcome outcome = GameReplay::replay(*parsed.journal);
        EXPECT_TRUE(outcome.valid) << "seed " << seed << ": " << outcome.error;
        EXPECT_TRUE(outcome.ended);
        EXPECT_EQ(outcome.score, this->scene->score()) << "seed " << seed;
    }
    EXPECT_GT(continues, 0) << "no game took the continue";
}

TEST(JournalReplay, EditedJournalsAreRefused) {
    // A game recorded from a start at seed 5: the first pieces are the generator's.
    GameJournal::Journal journal{GameJournal::Mode::Classic, {GameJournal::Start{{5, 0, {}}}}};
    journal.events.push_back(GameJournal::Place{0, 3, 3});
    const GameReplay::Outcome fine = GameReplay::replay(journal);
    ASSERT_TRUE(fine.valid) << fine.error;
    ASSERT_GT(fine.score, 0);

    struct Case {
        const char* what;
        std::vector<GameJournal::Event> events;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a score edited", {GameJournal::End{fine.score + 100}}, "line 4: the game ends while a piece still fits"},
        {"a move onto a filled cell", {GameJournal::Place{1, 3, 3}}, "line 4: the piece of slot 1 does not fit"},
        {"a move off the board", {GameJournal::Place{1, 9, 9}}, "does not fit"},
        {"a continue while pieces fit", {GameJournal::Continue{}}, "line 4: a continue while the game goes on"},
        {"a second start", {GameJournal::Start{{5, 0, {}}}}, "line 4: a second start"},
    };
    for (const Case& c : cases) {
        GameJournal::Journal edited = journal;
        edited.events.insert(edited.events.end(), c.events.begin(), c.events.end());
        const GameReplay::Outcome outcome = GameReplay::replay(edited);
        EXPECT_FALSE(outcome.valid) << c.what;
        EXPECT_NE(outcome.error.find(c.reason), std::string::npos) << c.what << ": " << outcome.error;
    }
}

}  // namespace
