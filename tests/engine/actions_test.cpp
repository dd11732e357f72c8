#include "engine/actions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core_fixture.h"

namespace {

using engine::Node;
using engine::Vec2;
using lumo_test::kFrame;
using lumo_test::StageFixture;

struct EasingCase {
    const char* name;
    engine::Easing curve;
    float t;
    float expected;
};

class EasingTest : public ::testing::TestWithParam<EasingCase> {};

TEST_P(EasingTest, KnownValues) {
    const EasingCase& c = GetParam();
    EXPECT_NEAR(c.curve(c.t), c.expected, 1e-5f) << c.name << " at " << c.t;
}

INSTANTIATE_TEST_SUITE_P(
    Curves, EasingTest,
    ::testing::Values(EasingCase{"exponentialOut", engine::easing::exponentialOut, 0.0f, 0.0f},
                      EasingCase{"exponentialOut", engine::easing::exponentialOut, 0.5f, 0.96875f},
                      EasingCase{"exponentialOut", engine::easing::exponentialOut, 0.1f, 0.5f},
                      EasingCase{"exponentialOut", engine::easing::exponentialOut, 1.0f, 1.0f},
                      EasingCase{"sineIn", engine::easing::sineIn, 0.0f, 0.0f},
                      EasingCase{"sineIn", engine::easing::sineIn, 0.5f, 0.2928932f},
                      EasingCase{"sineIn", engine::easing::sineIn, 1.0f, 1.0f},
                      EasingCase{"sineOut", engine::easing::sineOut, 0.5f, 0.7071068f},
                      EasingCase{"sineOut", engine::easing::sineOut, 1.0f, 1.0f}));

using ActionTest = StageFixture;

TEST_F(ActionTest, SequenceEndsInTheFrameItsTotalTimeIsReached) {
    Node* node = addNode();
    node->runAction(engine::sequence({engine::moveBy(0.2f, {10, 0}), engine::moveBy(0.15f, {0, 10})}));
    frames(20);
    EXPECT_EQ(node->runningActionCount(), 1);
    frames(1);
    EXPECT_EQ(node->runningActionCount(), 0) << "0.2 s + 0.15 s at 60 fps is 21 frames";
    EXPECT_EQ(node->position(), (Vec2{10, 10}));
}

TEST_F(ActionTest, LeftoverTimeGoesToTheNextActionInTheSameFrame) {
    Node* node = addNode();
    node->runAction(engine::sequence({engine::moveBy(0.1f, {10, 0}), engine::moveBy(0.1f, {0, 10})}));
    frames(1, 0.15f);
    EXPECT_FLOAT_EQ(node->x(), 10.0f);
    EXPECT_FLOAT_EQ(node->y(), 5.0f);
}

TEST_F(ActionTest, ToActionsReadTheirStartWhenTheyStart) {
    Node* node = addNode();
    node->runAction(engine::sequence({engine::scaleTo(0.1f, 2.0f), engine::scaleTo(0.1f, 3.0f)}));
    Node* mover = addNode();
    mover->runAction(engine::moveTo(0.1f, {100, 0}));
    mover->setPosition(50, 0);  // before the first frame: that is where the move starts
    frames(1, 0.15f);
    EXPECT_FLOAT_EQ(node->scale(), 2.5f);
    EXPECT_EQ(mover->position(), (Vec2{100, 0}));
}

TEST_F(ActionTest, FadesStartFromTheCurrentOpacity) {
    Node* fading = addNode();
    Node* showing = addNode();
    fading->setOpacity(100);
    showing->setOpacity(100);
    fading->runAction(engine::fadeOut(0.1f));
    showing->runAction(engine::fadeIn(0.1f));
    frames(1, 0.05f);
    EXPECT_EQ(fading->opacity(), 50);
    EXPECT_EQ(showing->opacity(), 178);
}

TEST_F(ActionTest, SpawnRunsTogetherAndEndsWithTheLongest) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(engine::sequence({engine::spawn({engine::moveBy(0.1f, {10, 0}), engine::fadeOut(0.2f)}),
                                      engine::call([&calls] { ++calls; })}));
    frames(1, 0.1f);
    EXPECT_EQ(node->position(), (Vec2{10, 0}));
    EXPECT_EQ(node->opacity(), 128);
    EXPECT_EQ(calls, 0);
    frames(1, 0.1f);
    EXPECT_EQ(node->opacity(), 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->runningActionCount(), 0);
}

TEST_F(ActionTest, EasedActionFollowsItsCurve) {
    Node* node = addNode();
    node->runAction(engine::exponentialOut(engine::moveBy(1.0f, {100, 0})));
    frames(1, 0.5f);
    EXPECT_NEAR(node->x(), 96.875f, 1e-3f);
    frames(1, 0.5f);
    EXPECT_FLOAT_EQ(node->x(), 100.0f);
}

TEST_F(ActionTest, ActionStartedDuringAFrameGetsTimeFromTheNextOne) {
    Node* node = addNode();
    node->runAction(engine::call([node] { node->runAction(engine::moveBy(2 * kFrame, {10, 0})); }));
    frames(1);
    EXPECT_EQ(node->x(), 0.0f);
    frames(1);
    EXPECT_FLOAT_EQ(node->x(), 5.0f);
}

TEST_F(ActionTest, ActionOnANodeOffStageWaitsKeepingItsTime) {
    Node* node = Node::create();
    node->retain();
    node->runAction(engine::moveBy(4 * kFrame, {40, 0}));
    frames(10);
    EXPECT_EQ(node->x(), 0.0f);
    scene->addChild(node);
    frames(1);
    EXPECT_FLOAT_EQ(node->x(), 10.0f);
    node->release();
}

TEST_F(ActionTest, StoppingFromInsideACallBackIsSafe) {
    Node* node = addNode();
    settle();
    node->runAction(
        engine::sequence({engine::call([node] { node->stopAllActions(); }), engine::moveBy(0.1f, {10, 0})}));
    engine::Action* later = node->runAction(engine::moveBy(0.1f, {0, 10}));
    frames(10);
    EXPECT_EQ(node->position(), (Vec2{0, 0}))
        << "neither the rest of the sequence nor the later action may run";
    EXPECT_EQ(node->runningActionCount(), 0);

    Node* other = addNode();
    engine::Action* target = other->runAction(engine::moveBy(0.1f, {10, 0}));
    other->runAction(engine::call([other, target] { other->stopAction(target); }));
    frames(1);
    EXPECT_EQ(other->runningActionCount(), 0);
    (void)later;
}

TEST_F(ActionTest, CallBackRemovingItsNodeAndASiblingSkipsNoOtherNode) {
    std::vector<std::string> called;
    std::vector<Node*> nodes;
    for (int i = 0; i < 4; ++i) nodes.push_back(addNode());
    settle();
    for (int i = 0; i < 4; ++i) {
        nodes[i]->runAction(engine::call([&called, &nodes, i] {
            if (i == 1) {
                nodes[2]->removeFromParent();
                nodes[1]->removeFromParent();
            }
            called.push_back(nodes[i]->name() + std::to_string(i));  // still safe to touch
        }));
    }
    frames(1);
    EXPECT_EQ(called, (std::vector<std::string>{"0", "1", "3"}));
    EXPECT_EQ(scene->children().size(), 2u);
}

TEST_F(ActionTest, StoppedLoopGivesNoTime) {
    Node* node = addNode();
    node->runAction(engine::moveBy(0.1f, {10, 0}));
    engine::Stage::shared().stopLoop();
    frames(10);
    EXPECT_EQ(node->x(), 0.0f);
    engine::Stage::shared().startLoop();
    frames(1, 0.05f);
    EXPECT_FLOAT_EQ(node->x(), 5.0f);
}

TEST_F(ActionTest, RunningAFinishedActionAgainReplaysIt) {
    Node* node = addNode();
    engine::Action* seq = engine::sequence({engine::moveBy(0.1f, {10, 0}), engine::moveBy(0.1f, {0, 10})});
    seq->retain();
    node->runAction(seq);
    frames(1, 0.2f);
    ASSERT_TRUE(seq->done());
    node->runAction(seq);
    frames(1, 0.15f);
    EXPECT_FLOAT_EQ(node->x(), 20.0f);
    EXPECT_FLOAT_EQ(node->y(), 15.0f);
    seq->release();
}

}  // namespace
