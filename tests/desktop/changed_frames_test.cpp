// The window draws only frames that differ from the last one drawn: every change is
// shown, down to the last step of an animation, and a still screen draws nothing.
#include "changed_frames.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/actions.h"
#include "engine/sprite.h"
#include "engine/stage.h"
#include "notice_overlay.h"

namespace lumo::desktop {
namespace {

// Each call builds a new, equal command, so a comparison of two results has to go by value. The
// transform and colour keep their defaults here; some cases below change those too.
engine::DrawCommand command() {
    engine::DrawCommand c;
    c.kind = engine::DrawKind::Image;
    c.image = "/res/tile.png";
    c.source = {{0, 0}, {10, 10}};
    c.size = {10, 10};
    c.text = "12";
    c.fontSize = 20;
    return c;
}

TEST(SameFrameTest, AnyDifferenceInACommandCounts) {
    struct Case {
        const char* name;
        std::function<void(engine::DrawCommand&)> change;
    };
    // Each case changes a single field, some by a tiny step: 254 for alpha, 0.001 for the turn. A
    // comparison that rounds or leaves out a field fails under that case's name.
    const Case cases[] = {
        {"kind", [](engine::DrawCommand& c) { c.kind = engine::DrawKind::Fill; }},
        {"image", [](engine::DrawCommand& c) { c.image = "/res/tile2.png"; }},
        {"source", [](engine::DrawCommand& c) { c.source.origin.x = 10; }},
        {"turn", [](engine::DrawCommand& c) { c.transform.b = 0.001f; }},
        {"position", [](engine::DrawCommand& c) { c.transform.ty = 0.25f; }},
        {"size", [](engine::DrawCommand& c) { c.size.width = 11; }},
        {"alpha", [](engine::DrawCommand& c) { c.colour.a = 254; }},
        {"tint", [](engine::DrawCommand& c) { c.colour.g = 0; }},
        {"text", [](engine::DrawCommand& c) { c.text = "13"; }},
        {"font size", [](engine::DrawCommand& c) { c.fontSize = 21; }},
    };
    for (const Case& c : cases) {
        engine::DrawCommand changed = command();
        c.change(changed);
        EXPECT_FALSE(sameCommand(command(), changed)) << c.name;
        // The changed command stands second, after an equal one, so a comparison that looks only
        // at the first command is caught.
        EXPECT_FALSE(sameFrame({{command(), command()}}, {{command(), changed}})) << c.name;
    }
    EXPECT_TRUE(sameFrame({{command(), command()}}, {{command(), command()}}));
    // The shorter list equals the start of the longer one, so only the count tells these frames
    // apart.
    EXPECT_FALSE(sameFrame({{command()}}, {{command(), command()}})) << "one more command";
    EXPECT_FALSE(sameFrame({{command()}}, {})) << "nothing left";
}

class ChangedFramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Stage& stage = engine::Stage::shared();
        // The view is half the design size, yet a move of 300 is expected to read as 300 below:
        // the draw list holds design units, not view pixels.
        stage.createView("test", {360, 640}, 1.0f)
            .setDesignResolution(720, 1280, engine::FitPolicy::FixedHeight);
        engine::Scene* scene = engine::Scene::create();
        box_ = engine::FillLayer::create({200, 40, 40, 255});
        box_->setContentSize({100, 100});
        scene->addChild(box_);
        stage.runScene(scene);
    }
    // A notice shown until hidden is not held by the fixture, so it is taken down here even when a
    // test stops early.
    void TearDown() override { notice::hide(); }

    /// One frame of the window's loop; the box's x when the frame was drawn, else none.
    std::optional<float> frame() {
        engine::Stage::shared().frame(1.0f / 60.0f);
        // The callback sets this only when show() draws. Without the reset, a skipped frame would
        // hand back the x of an earlier one.
        drawnX_.reset();
        frames_.show();
        return drawnX_;
    }

    engine::FillLayer* box_ = nullptr;
    std::optional<float> drawnX_;
    ChangedFrames frames_{[this](const engine::DrawList& list, engine::Size2, engine::Vec2) {
        // On an empty list the assertion leaves the callback before front() is reached, and
        // drawnX_ stays empty.
        ASSERT_FALSE(list.commands.empty());
        drawnX_ = list.commands.front().transform.tx;
    }};
};

TEST_F(ChangedFramesTest, TheFirstFrameIsDrawnAndAStillOneIsNot) {
    EXPECT_TRUE(frame().has_value());
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(frame().has_value()) << "still frame " << i;
    EXPECT_EQ(frames_.drawn(), 1);
    EXPECT_EQ(frames_.skipped(), 30);
}

TEST_F(ChangedFramesTest, EveryStepOfAnAnimationIsDrawnUpToItsLast) {
    frame();
    // Half a second at 60 frames a second is about 30 steps; the loop runs 60 frames, so the rest
    // must add nothing to the list.
    box_->runAction(engine::moveBy(0.5f, {300.0f, 0.0f}));
    std::vector<float> drawn;
    for (int i = 0; i < 60; ++i) {
        if (std::optional<float> x = frame()) drawn.push_back(*x);
    }
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back(), 300.0f) << "the frame after the last step was not drawn";
    EXPECT_GE(drawn.size(), 29u) << "frames of the move were skipped";
    // A repeated frame would have the same x, so the strict comparison exposes it.
    for (std::size_t i = 1; i < drawn.size(); ++i) EXPECT_GT(drawn[i], drawn[i - 1]) << "a frame drawn twice";
    EXPECT_FALSE(frame().has_value()) << "the end of the move drawn again";
}

TEST_F(ChangedFramesTest, ANoticeOrALostWindowIsDrawnAtOnce) {
    frame();
    notice::show("shown at once", notice::Length::UntilHidden);
    EXPECT_TRUE(frame().has_value()) << "a new notice";
    EXPECT_FALSE(frame().has_value());
    // Nothing in the scene has changed here; the request alone must make the next frame draw.
    frames_.redrawNext();
    EXPECT_TRUE(frame().has_value()) << "after the window lost its pixels";
    notice::hide();
    EXPECT_TRUE(frame().has_value()) << "the notice gone";
}

}  // namespace
}  // namespace lumo::desktop
