/*
 * Checks how a View maps frame pixels to design units, and how the stage runs and fades scenes,
 * advances nodes and delivers touches. The view tests build a View of their own, while the stage
 * tests work on Stage::shared() and move time on with the fixture's frames call. New objects may
 * still be held by the release pool, which a running frame drains, so destruction is checked after
 * a frame has run.
 */
#include "engine/stage.h"

#include <gtest/gtest.h>

#include "core_fixture.h"
#include "engine/context.h"

namespace {

using engine::FitPolicy;
using engine::Scene;
using engine::Size2;
using engine::Stage;
using engine::Vec2;
using lumo_test::StageFixture;

// The expected visible size for a 720 x 1280 design. The fixed axis keeps its design length and
// the other follows the frame: 1080 pixels over 720 units is 1.5 per unit, so a frame 2340 high
// shows 1560 units.
struct FitCase {
    Size2 frame;
    FitPolicy policy;
    Size2 visible;
};

class ViewFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(ViewFitTest, VisibleSizeFollowsTheFreeAxis) {
    const FitCase& c = GetParam();
    engine::View view("test", c.frame, 1.0f);
    view.setDesignResolution(720, 1280, c.policy);
    EXPECT_NEAR(view.visibleSize().width, c.visible.width, 1e-3f);
    EXPECT_NEAR(view.visibleSize().height, c.visible.height, 1e-3f);
    EXPECT_EQ(view.visibleOrigin(), (Vec2{0, 0}));

    // Frame pixels have a top-left origin; design units grow upwards from the bottom-left.
    const Vec2 topLeft = view.frameToDesign({0, 0});
    const Vec2 bottomRight = view.frameToDesign({c.frame.width, c.frame.height});
    EXPECT_NEAR(topLeft.x, 0.0f, 1e-3f);
    EXPECT_NEAR(topLeft.y, c.visible.height, 1e-3f);
    EXPECT_NEAR(bottomRight.x, c.visible.width, 1e-3f);
    EXPECT_NEAR(bottomRight.y, 0.0f, 1e-3f);
    // Goes to design units and back, so the two conversions must be inverses. The rounding of both
    // adds up, hence the wider tolerance.
    const Vec2 back = view.designToFrame(view.frameToDesign({123, 456}));
    EXPECT_NEAR(back.x, 123.0f, 1e-2f);
    EXPECT_NEAR(back.y, 456.0f, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(
    Phones, ViewFitTest,
    ::testing::Values(FitCase{{1080, 2340}, FitPolicy::FixedWidth, {720, 1560}},
                      FitCase{{1080, 1920}, FitPolicy::FixedHeight, {720, 1280}},
                      FitCase{{1536, 2048}, FitPolicy::FixedHeight, {960, 1280}},
                      // exactly 1.8: the game keeps the height fixed
                      FitCase{{1000, 1800}, FitPolicy::FixedHeight, {1000.0f * 1280.0f / 1800.0f, 1280}},
                      FitCase{{1920, 1080}, FitPolicy::FixedHeight, {1920.0f * 1280.0f / 1080.0f, 1280}}));

TEST(ViewTest, ResizingTheFrameKeepsTheFit) {
    engine::View view("test", {1080, 1920}, 1.0f);
    view.setDesignResolution(720, 1280, FitPolicy::FixedWidth);
    // The new frame must be fitted with the design size and policy given earlier. The width is
    // unchanged, so the scale stays 1.5 and only the height grows.
    view.setFrameSize({1080, 2340});
    EXPECT_FLOAT_EQ(view.visibleSize().height, 1560.0f);
    EXPECT_FLOAT_EQ(view.pixelsPerUnit(), 1.5f);
}

// A scene that counts how often it was destroyed.
struct CountedScene : Scene {
    // Shared by all instances and kept between tests, so a test that reads it sets it to 0 first.
    static inline int destroyed = 0;
    ~CountedScene() override { ++destroyed; }
};

using StageTest = StageFixture;

TEST_F(StageTest, FadeEntersTheNewSceneAtOnceAndDestroysTheOldAtTheEnd) {
    Stage& stage = Stage::shared();
    CountedScene::destroyed = 0;
    auto* first = engine::create<CountedScene>();
    stage.runScene(first);
    frames(1);
    auto* second = engine::create<CountedScene>();
    stage.fadeToScene(second, 0.4f, {10, 20, 30, 255});
    EXPECT_TRUE(stage.inTransition());
    EXPECT_TRUE(second->isRunning());
    EXPECT_EQ(stage.nextScene(), second);
    EXPECT_EQ(stage.runningScene(), first);

    engine::DrawList list;
    // A quarter of the fade is half of its first half, in which the overlay builds up: 0.5 x 255
    // is 127.5, drawn as 128. The old scene is empty, so the overlay is the only command.
    frames(1, 0.1f);
    stage.render(list);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands.back().kind, engine::DrawKind::Fill);
    EXPECT_EQ(list.commands.back().colour, (engine::Colour{10, 20, 30, 128}));
    EXPECT_EQ(list.commands.back().size, (Size2{720, 1280}));

    second->addChild(engine::FillLayer::create({255, 0, 0, 255}));
    frames(1, 0.2f);  // 0.3 of 0.4 s: the new scene shows, the overlay clears
    // render starts the list afresh: it still held one command, and appending two would give
    // three.
    stage.render(list);
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].colour, (engine::Colour{255, 0, 0, 255}));
    EXPECT_EQ(list.commands[1].colour.a, 128);
    EXPECT_EQ(CountedScene::destroyed, 0);

    frames(1, 0.1f);
    EXPECT_FALSE(stage.inTransition());
    EXPECT_EQ(stage.runningScene(), second);
    EXPECT_EQ(CountedScene::destroyed, 1) << "nobody else held the old scene";
    stage.render(list);
    EXPECT_EQ(list.commands.size(), 1u);
}

TEST_F(StageTest, SceneChangeDuringAFadeFinishesThatFadeFirst) {
    Stage& stage = Stage::shared();
    CountedScene::destroyed = 0;
    stage.runScene(engine::create<CountedScene>());
    auto* middle = engine::create<CountedScene>();
    stage.fadeToScene(middle, 1.0f);
    Scene* last = Scene::create();
    stage.runScene(last);
    EXPECT_FALSE(stage.inTransition());
    EXPECT_EQ(stage.runningScene(), last);
    EXPECT_FALSE(middle->isRunning());
    // The first scene and middle are both released by now. The last one is a plain Scene and does
    // not count.
    frames(1);
    EXPECT_EQ(CountedScene::destroyed, 2);
}

TEST_F(StageTest, StoppedLoopRunsNoStepsNoActionsAndNoFade) {
    struct Counter : engine::Node {
        int steps = 0;
        void step(float) override { ++steps; }
    };
    Stage& stage = Stage::shared();
    auto* counter = engine::create<Counter>();
    scene->addChild(counter);
    counter->startStep();
    counter->runAction(engine::moveBy(0.1f, {10, 0}));
    stage.fadeToScene(Scene::create(), 0.1f);
    // Taken while the objects made above still wait in the pool. The check against zero keeps the
    // later comparison from passing on an empty pool.
    const std::size_t pending = engine::ReleasePool::shared().size();
    ASSERT_GT(pending, 0u);

    stage.stopLoop();
    frames(30);
    EXPECT_EQ(counter->steps, 0);
    EXPECT_EQ(counter->x(), 0.0f);
    EXPECT_TRUE(stage.inTransition());
    EXPECT_EQ(stage.frameCount(), 0);
    EXPECT_EQ(engine::ReleasePool::shared().size(), pending) << "a stopped loop drains nothing";

    stage.startLoop();
    // Half of the 0.1 s move gives 5 of its 10 units. If the stopped frames were caught up, x
    // would already be 10.
    frames(1, 0.05f);
    EXPECT_EQ(counter->steps, 1);
    EXPECT_FLOAT_EQ(counter->x(), 5.0f);
}

TEST_F(StageTest, LayersAndScenesSpanTheVisibleArea) {
    Stage& stage = Stage::shared();
    stage.view().setFrameSize({1080, 2340});
    stage.view().setDesignResolution(720, 1280, FitPolicy::FixedWidth);
    EXPECT_EQ(engine::Layer::create()->contentSize(), (Size2{720, 1560}));
    EXPECT_EQ(Scene::create()->contentSize(), (Size2{720, 1560}));
    EXPECT_EQ(engine::Layer::create()->anchor(), (Vec2{0, 0}));

    // A new context brings its own stage, so Stage::shared() is asked again here instead of using
    // the reference above. Without a view, a layer has no area to span.
    const engine::EngineContext fresh;
    EXPECT_FALSE(Stage::shared().hasView());
    EXPECT_EQ(engine::FillLayer::create()->contentSize(), (Size2{0, 0}));
}

TEST_F(StageTest, TouchPixelsArriveInDesignUnits) {
    Stage& stage = Stage::shared();
    stage.view().setFrameSize({1080, 1920});
    stage.view().setDesignResolution(720, 1280, FitPolicy::FixedHeight);
    Vec2 seen{-1, -1};
    engine::TouchListener* l = engine::TouchListener::create();
    l->onBegan = [&seen](const engine::Touch& t) {
        seen = t.location;
        return false;
    };
    stage.input().add(l, scene);
    // At 1.5 pixels per unit, 150 becomes 100. Pixels count down from the top, so 1920 - 300 lies
    // 300 pixels above the bottom edge, which is 200 units.
    stage.touchPixels(engine::TouchPhase::Began, 1, {150, 1920 - 300});
    EXPECT_EQ(seen, (Vec2{100, 200}));
}

}  // namespace
