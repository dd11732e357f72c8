// A game ends once, in both modes: quick moves that each schedule an end-of-game test, and a
// Java side that reports a video's outcome twice or while the offer is still open, make one
// decision, one end sequence and at most one reward.
#include <string>
#include <vector>

#include "SceneTestFixture.h"
#include "bridge/GameEntryPoints.h"
#include "scenes/bomb/LumoBombSence.h"
#include "ui/LumoEndSence.h"
#include "ui/ShipinLayer.h"

namespace {

using scene_test::kSingle;
using scene_test::kSquare3;
using scene_test::Picture;

// No two free cells side by side: two singles go anywhere free, a 3 by 3 square nowhere.
constexpr Picture kChequered = {"#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.",
                                ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#"};
// Row 0 lacks only its last cell: a single there clears it, and the test waits 0.8 s.
constexpr Picture kNearlyFullRowZero = {"#########.", ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.",
                                        ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#"};

struct Cell {
    int row, col;
};

/// Two moves, the second made before the first one's end-of-game test has run; after them
/// no piece of the tray fits.
struct QuickMovesCase {
    const char* name;
    Picture board;
    Cell first, second;
};

const QuickMovesCase kQuickMoves[] = {
    {"two_moves_within_0_4_s", kChequered, {0, 1}, {0, 3}},
    {"a_move_within_0_8_s_of_a_clearing", kNearlyFullRowZero, {0, 9}, {1, 0}},
};

template <class GameScene>
class GameEndOnceTest : public BoardSceneFixture<GameScene> {
protected:
    using Base = BoardSceneFixture<GameScene>;

    void start(bool videoReady) {
        java = &this->useJavaWithVideo(videoReady);
        this->launch();
        newGame();
    }
    /// A new scene with a new game: what an earlier case of the table left behind (a saved
    /// game, the offer's setting, a reward flag) is gone.
    void newGame() {
        this->openScene();
        Base::frames(1);  // the previous scene is dropped
        this->scene->restart();
        GameManage::shared().isRewarded = false;
        Base::seconds(0.5f);
        Base::takeSounds();
        java->takeCalls();
    }

    /// The case's two moves, then a tray in which nothing fits before either test runs.
    void makeQuickMoves(const QuickMovesCase& c) {
        this->drawBoard(c.board);
        this->deal(kSingle, kSingle, kSquare3);
        this->drag(0, c.first.row, c.first.col);
        this->drag(0, c.second.row, c.second.col);
        ASSERT_TRUE(this->cell(c.second.row, c.second.col).occupied) << c.name;
        this->scene->dealTray({Base::shapeOf(kSquare3), Base::shapeOf(kSquare3), Base::shapeOf(kSquare3)});
    }

    /// A dead end with a video ready: the offer is open.
    ShipinLayer* reachOffer() {
        newGame();
        this->drawBoard(kChequered);
        this->deal(kSquare3, kSquare3, kSquare3);
        this->scene->checkGameOver();
        Base::seconds(1.1f);
        const std::vector<ShipinLayer*> offers = offersOpen();
        return offers.size() == 1 ? offers[0] : nullptr;
    }

    [[nodiscard]] std::vector<ShipinLayer*> offersOpen() const {
        return this->template childrenAt<ShipinLayer>(6000);
    }
    [[nodiscard]] std::size_t endDialogs() const {
        return this->template childrenAt<LumoEndSence>(1000).size();
    }
    [[nodiscard]] int javaCalls(const std::string& name) const {
        int n = 0;
        for (const std::string& call : java->calls()) n += call.rfind(name + " ", 0) == 0 ? 1 : 0;
        return n;
    }

    static void videoEvents(const std::vector<int>& codes) {
        for (int code : codes) GameEntryPoints::videoEvent(code);
    }

    engine::FakeJava* java = nullptr;
};

using BothModes = ::testing::Types<LumoClassicSence, LumoBombSence>;
class ModeNames {
public:
    template <class T>
    static std::string GetName(int) {
        return std::is_same_v<T, LumoClassicSence> ? "classic" : "bomb";
    }
};
TYPED_TEST_SUITE(GameEndOnceTest, BothModes, ModeNames);

TYPED_TEST(GameEndOnceTest, QuickMovesWithoutAVideoEndTheGameOnce) {
    this->start(false);
    for (const QuickMovesCase& c : kQuickMoves) {
        SCOPED_TRACE(c.name);
        this->newGame();
        this->makeQuickMoves(c);
        this->seconds(5.0f);
        EXPECT_EQ(this->count(this->takeSounds(), "GameOver.mp3"), 1);
        EXPECT_EQ(this->javaCalls("showFullAd"), 1);
        EXPECT_EQ(this->endDialogs(), 1u);
    }
}

TYPED_TEST(GameEndOnceTest, QuickMovesWithAVideoMakeOneOfferAndNoEndBeneathIt) {
    this->start(true);
    for (const QuickMovesCase& c : kQuickMoves) {
        SCOPED_TRACE(c.name);
        this->newGame();
        this->makeQuickMoves(c);
        this->seconds(2.5f);
        EXPECT_EQ(this->offersOpen().size(), 1u);
        EXPECT_EQ(this->count(this->takeSounds(), "GameOver.mp3"), 0) << "the second decision ended the game";
        EXPECT_FALSE(this->scene->hasEnded);
        this->seconds(6.0f);  // the offer's countdown runs out
        EXPECT_TRUE(this->offersOpen().empty());
        this->seconds(3.0f);
        EXPECT_EQ(this->count(this->takeSounds(), "GameOver.mp3"), 1);
        EXPECT_EQ(this->endDialogs(), 1u);
    }
}

TYPED_TEST(GameEndOnceTest, QuickMovesAndAnAcceptedOfferLetTheVideoDecide) {
    this->start(true);
    this->makeQuickMoves(kQuickMoves[0]);
    // The first move's decision comes 84 frames after it, the second's 7 frames later.
    this->frames(80);
    const std::vector<ShipinLayer*> offers = this->offersOpen();
    ASSERT_EQ(offers.size(), 1u);
    this->tapWidget(offers[0], "btnrate");
    ASSERT_TRUE(this->offersOpen().empty());
    this->seconds(1.0f);  // the video plays
    EXPECT_FALSE(this->scene->hasEnded) << "a second decision ended the game during the video";
    this->videoEvents({4, 5, 1});
    this->seconds(0.6f);
    EXPECT_FALSE(this->cell(3, 1).occupied) << "the reward cleared the cross";
}

struct VideoOutcomeCase {
    const char* name;
    bool accept;  // the player taps the offer's yes before the events
    std::vector<int> events;
    int gameOvers;  // "GameOver.mp3" within the next 3 s
    int clearings;  // "Explode.mp3" within the next 3 s
    bool offerStillOpen;
};

const VideoOutcomeCase kVideoOutcomes[] = {
    {"closed_without_reward_twice", true, {4, 1, 1}, 1, 0, false},
    {"rewarded_and_closed_twice", true, {4, 5, 1, 1}, 0, 1, false},
    {"closed_while_the_offer_is_open", false, {4, 1}, 0, 0, true},
    {"a_stale_reward_closed_while_the_offer_is_open", false, {5, 1}, 0, 0, true},
};

TYPED_TEST(GameEndOnceTest, AVideoOutcomeCountsOnceAndOnlyAfterTheOfferHasClosed) {
    this->start(true);
    for (const VideoOutcomeCase& c : kVideoOutcomes) {
        SCOPED_TRACE(c.name);
        ShipinLayer* offer = this->reachOffer();
        ASSERT_NE(offer, nullptr);
        if (c.accept) this->tapWidget(offer, "btnrate");
        this->takeSounds();
        this->videoEvents(c.events);
        this->seconds(3.0f);
        const std::vector<std::string> sounds = this->takeSounds();
        EXPECT_EQ(this->count(sounds, "GameOver.mp3"), c.gameOvers);
        EXPECT_EQ(this->count(sounds, "Explode.mp3"), c.clearings);
        EXPECT_EQ(this->offersOpen().size(), c.offerStillOpen ? 1u : 0u);
        EXPECT_EQ(this->endDialogs(), c.gameOvers > 0 ? 1u : 0u);
        if (c.offerStillOpen) {
            // The offer still decides: its countdown ends the game, once.
            this->seconds(6.0f);
            EXPECT_EQ(this->count(this->takeSounds(), "GameOver.mp3"), 1);
        }
    }
}

TYPED_TEST(GameEndOnceTest, ARestartFromTheEndDialogStartsAGameThatCanEndAgain) {
    this->start(false);
    this->makeQuickMoves(kQuickMoves[0]);
    this->seconds(5.0f);
    ASSERT_EQ(this->endDialogs(), 1u);
    this->scene->restart();
    EXPECT_FALSE(this->scene->hasEnded);
    this->drawBoard(kChequered);
    this->deal(kSquare3, kSquare3, kSquare3);
    this->takeSounds();
    this->scene->checkGameOver();
    this->seconds(1.1f);
    EXPECT_EQ(this->count(this->takeSounds(), "GameOver.mp3"), 1);
}

}  // namespace
