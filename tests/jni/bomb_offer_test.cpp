// A Bomb game opened first in a run, with the real Java side: the video the Java side
// preloads at start is ready when the game ends, so the continue offer opens, as in Classic.
#include <gtest/gtest.h>

#include "../game/SceneTestFixture.h"
#include "JvmTestSupport.h"
#include "jni_backend.h"
#include "scenes/bomb/LumoBombSence.h"
#include "ui/ShipinLayer.h"

namespace {

class BombOfferTest : public BoardSceneFixture<LumoBombSence> {
protected:
    void SetUp() override {
        BoardSceneFixture<LumoBombSence>::SetUp();
        if (jni_test::withoutAppJar()) GTEST_SKIP() << "needs the app's jar";
        engine::Java::shared().setBackend(std::make_unique<lumo::jni::JniBackend>(jni_test::vm()));
        jni_test::callVoid("com/pellu/tools/utils", "resetForTests");
        jni_test::setVideoTimings(0, 0);
    }

    /// A board on which none of the tray's pieces fits, and the end-of-game test run.
    void endTheGame() {
        drawBoard({"#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#",
                   "#.#.#.#.#.", ".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#"});
        deal(scene_test::kSquare2, scene_test::kSquare2, scene_test::kSquare3);
        scene->checkGameOver();
        seconds(1.5f);
    }
};

struct OfferCase {
    const char* name;
    bool preloaded;
    std::size_t offers;
};

class BombOffer : public BombOfferTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(BombOffer, OpensOnlyWithAVideoReady) {
    if (IsSkipped()) return;
    if (GetParam().preloaded) jni_test::callVoid("com/pellu/tools/RewardVideo", "preload");
    launch();
    openScene();
    endTheGame();
    EXPECT_EQ(childrenAt<ShipinLayer>(6000).size(), GetParam().offers);
}

INSTANTIATE_TEST_SUITE_P(Cases, BombOffer,
                         ::testing::Values(OfferCase{"PreloadedAtStart", true, 1u},
                                           OfferCase{"NothingLoaded", false, 0u}),
                         [](const ::testing::TestParamInfo<OfferCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
