/*
 * Runs actions on nodes through frames of chosen length, then checks positions, opacities and call
 * counts. frames(n) passes n ordinary frames, while frames(n, seconds) sets the step, so one long
 * frame can show how time is shared out between actions. The later tests ask
 * Stage::secondsUntilDue how long a host may sleep: zero means a frame is wanted at once, and no
 * value means nothing is waiting. The stage is shared, so a test that stops the loop starts it
 * again before it ends.
 */
#include "engine/actions.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <optional>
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

// exponentialOut follows 1 - 2^(-10t): t = 0.1 gives 1 - 1/2 = 0.5 and t = 0.5 gives 1 - 1/32 =
// 0.96875. At t = 1 the formula alone gives about 0.99902, outside the 1e-5 tolerance, so the
// curve has to return exactly 1 at its end or an eased move would stop short.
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

// The parts take 12 and 9 frames. After 20 frames one sixtieth of a second is left, and rounding
// in the summed frame times must not push the end into a 22nd frame.
TEST_F(ActionTest, SequenceEndsInTheFrameItsTotalTimeIsReached) {
    Node* node = addNode();
    node->runAction(engine::sequence({engine::moveBy(0.2f, {10, 0}), engine::moveBy(0.15f, {0, 10})}));
    frames(20);
    EXPECT_EQ(node->runningActionCount(), 1);
    frames(1);
    EXPECT_EQ(node->runningActionCount(), 0) << "0.2 s + 0.15 s at 60 fps is 21 frames";
    EXPECT_EQ(node->position(), (Vec2{10, 10}));
}

// The first move uses 0.1 s of the 0.15 s frame and the second gets the remaining 0.05 s, half its
// length, hence y = 5. Without the carry-over, sequences would run late by a part of a frame at
// every joint.
TEST_F(ActionTest, LeftoverTimeGoesToTheNextActionInTheSameFrame) {
    Node* node = addNode();
    node->runAction(engine::sequence({engine::moveBy(0.1f, {10, 0}), engine::moveBy(0.1f, {0, 10})}));
    frames(1, 0.15f);
    EXPECT_FLOAT_EQ(node->x(), 10.0f);
    EXPECT_FLOAT_EQ(node->y(), 5.0f);
}

// The second scale starts from the 2.0 the first one left: halfway to 3.0 is 2.5. Had it read its
// start when it was built, at scale 1, it would be at 2.0 here.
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

// Halfway, the fade out has gone from 100 to 50. The fade in heads for 255, so it stands at 100 +
// 155 / 2 = 177.5, which rounds to 178.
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

// After 0.1 s the move is complete but the fade is at 255 / 2, rounded to 128, so the spawn is
// still running and holds back the call. The second frame ends the fade, and the call runs in that
// same frame.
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

// The curve bends progress, not duration: half the time gives 0.96875 of the 100 units, and the
// action still ends after its full second, exactly on target.
TEST_F(ActionTest, EasedActionFollowsItsCurve) {
    Node* node = addNode();
    node->runAction(engine::exponentialOut(engine::moveBy(1.0f, {100, 0})));
    frames(1, 0.5f);
    EXPECT_NEAR(node->x(), 96.875f, 1e-3f);
    frames(1, 0.5f);
    EXPECT_FLOAT_EQ(node->x(), 100.0f);
}

// The move is added while the frame's time is being handed out and gets none of it, so x is still
// 0. The next frame is one of its two and brings half the distance. A call back that restarts
// itself therefore cannot loop within one frame.
TEST_F(ActionTest, ActionStartedDuringAFrameGetsTimeFromTheNextOne) {
    Node* node = addNode();
    node->runAction(engine::call([node] { node->runAction(engine::moveBy(2 * kFrame, {10, 0})); }));
    frames(1);
    EXPECT_EQ(node->x(), 0.0f);
    frames(1);
    EXPECT_FLOAT_EQ(node->x(), 5.0f);
}

// Ten frames would have finished this four-frame move, but a node outside the running scene
// receives no time. Once attached, its first frame moves it a quarter of the way, to 10. The test
// holds its own reference because the node has no parent during the wait.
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

// Stopping has to take effect at once, even for the sequence whose call is on the stack and for an
// action that was due later in the same frame.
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

    // Here the call stops one other action by pointer, while both are in the node's list. A single
    // frame leaves the list empty: the target was stopped and the call is finished.
    Node* other = addNode();
    engine::Action* target = other->runAction(engine::moveBy(0.1f, {10, 0}));
    other->runAction(engine::call([other, target] { other->stopAction(target); }));
    frames(1);
    EXPECT_EQ(other->runningActionCount(), 0);
    (void)later;
}

// Node 1 removes node 2, whose turn has not come, and then itself. Node 2's call must not run, and
// node 3 must still get its turn although the list of children shrank by two during the walk.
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
            // Runs after node 1 has left its parent, so the node being served has to outlive its
            // own call back.
            called.push_back(nodes[i]->name() + std::to_string(i));  // still safe to touch
        }));
    }
    frames(1);
    EXPECT_EQ(called, (std::vector<std::string>{"0", "1", "3"}));
    EXPECT_EQ(scene->children().size(), 2u);
}

// Time that passes while the loop is stopped is lost, not saved up: after the restart, 0.05 s
// brings exactly half of the 0.1 s move.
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

// The first run ends at (10, 10). The replay has to reset the sequence and its parts and take new
// starting points: 0.15 s adds a full 10 to x and half of 10 to y, giving (20, 15). The extra
// reference keeps the sequence alive after the node is done with it.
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

namespace {

using engine::Stage;

// What a host may sleep for, given what runs: the wait of a delay, nothing for motion.
struct DueCase {
    const char* name;
    // A function, not ready actions: parameter values are built when the tests are registered,
    // before any fixture is set up, so the actions have to be made inside the running test.
    std::vector<engine::Action*> (*make)();
    // No value means that nothing is scheduled, which differs from 0, a frame wanted at once.
    std::optional<float> expected;
};

// StageFixture is already a Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class SecondsUntilDueTest : public StageFixture, public ::testing::WithParamInterface<DueCase> {};

TEST_P(SecondsUntilDueTest, FollowsWhatRuns) {
    const DueCase& c = GetParam();
    Node* node = addNode();
    for (engine::Action* a : c.make()) node->runAction(a);
    // One frame of 0.1 s passes before the question, so each pure wait in the table is expected
    // 0.1 s shorter than its delay.
    frames(1, 0.1f);
    const std::optional<double> due = Stage::shared().secondsUntilDue();
    ASSERT_EQ(due.has_value(), c.expected.has_value()) << c.name;
    if (due) {
        EXPECT_NEAR(*due, *c.expected, 1e-4) << c.name;
    }
}

// The soonest need wins: delays of 1.0 and 0.5 leave 0.4, and any motion brings the answer down to
// 0. A sequence answers for the part it has reached, so one whose 0.05 s delay is over counts as
// moving.
INSTANTIATE_TEST_SUITE_P(
    Schedules, SecondsUntilDueTest,
    ::testing::Values(
        DueCase{"nothing runs", [] { return std::vector<engine::Action*>{}; }, std::nullopt},
        DueCase{"a delay, 0.1 s in", [] { return std::vector{engine::delay(0.4f)}; }, 0.3f},
        DueCase{"a delay then a call",
                [] {
                    return std::vector{engine::sequence({engine::delay(0.8f), engine::call([] {})})};
                },
                0.7f},
        DueCase{"a move",
                [] {
                    return std::vector{engine::moveBy(1.0f, {10, 0})};
                },
                0.0f},
        DueCase{"a delay beside a move",
                [] {
                    return std::vector{engine::delay(1.0f), engine::moveBy(1.0f, {10, 0})};
                },
                0.0f},
        DueCase{"the shorter of two delays",
                [] {
                    return std::vector{engine::delay(1.0f), engine::delay(0.5f)};
                },
                0.4f},
        DueCase{"a spawn waits for its soonest part",
                [] {
                    return std::vector{engine::spawn({engine::delay(0.6f), engine::delay(0.3f)})};
                },
                0.2f},
        DueCase{
            "a sequence past its delay, moving",
            [] {
                return std::vector{engine::sequence({engine::delay(0.05f), engine::moveBy(1.0f, {1, 0})})};
            },
            0.0f}),
    [](const ::testing::TestParamInfo<DueCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "a move"
        // becomes "a_move". Two case names must not become equal this way.
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

using DueTest = StageFixture;

// Three frames use 0.05 s of the 0.4 s delay, leaving about 0.35 s. A single frame of that length
// has to end the delay and make the call; a remainder left by rounding would cost the host another
// wake-up.
TEST_F(DueTest, AHostThatSleepsTheDueTimeRunsTheCallInItsNextFrame) {
    Node* node = addNode();
    int calls = 0;
    node->runAction(engine::sequence({engine::delay(0.4f), engine::call([&calls] { ++calls; })}));
    frames(3);
    const std::optional<double> due = Stage::shared().secondsUntilDue();
    ASSERT_TRUE(due.has_value());
    frames(1, static_cast<float>(*due));
    EXPECT_EQ(calls, 1) << "one frame of the whole wait ends it";
    EXPECT_FALSE(Stage::shared().secondsUntilDue().has_value());
}

// A registered step and a scene fade both want a frame at once. Stopping the loop overrides even
// the fade still in progress, and then there is no due time at all.
TEST_F(DueTest, AStepOrAFadeIsDueEveryFrameAndAStoppedLoopNever) {
    Node* stepping = addNode();
    stepping->startStep();
    EXPECT_EQ(Stage::shared().secondsUntilDue(), std::optional<double>{0.0});
    stepping->stopStep();
    EXPECT_FALSE(Stage::shared().secondsUntilDue().has_value());

    Stage::shared().fadeToScene(engine::Scene::create(), 0.36f);
    EXPECT_EQ(Stage::shared().secondsUntilDue(), std::optional<double>{0.0});
    Stage::shared().stopLoop();
    EXPECT_FALSE(Stage::shared().secondsUntilDue().has_value());
    Stage::shared().startLoop();
}

}  // namespace

namespace {

// A step that says when it would change nothing, as a count-up that caught up does.
class CountingNode final : public Node {
public:
    static CountingNode* create() { return engine::create<CountingNode>(); }
    void step(float) override {
        if (shown < target) ++shown;
    }
    // Uses the exact opposite of the test in step(), so the node calls itself idle just when a
    // step would change nothing.
    [[nodiscard]] bool stepIsIdle() const override { return shown >= target; }
    int shown = 0;
    int target = 0;
};

// Two frames bring shown up to 2, and the still registered step stops asking for frames. Raising
// target is enough to make it due again, with no second startStep, so the answer must be worked
// out at each query and not remembered.
TEST_F(DueTest, AnIdleStepKeepsNoHostAwakeUntilItHasWorkAgain) {
    CountingNode* counter = CountingNode::create();
    scene->addChild(counter);
    counter->startStep();
    counter->target = 2;
    EXPECT_EQ(Stage::shared().secondsUntilDue(), std::optional<double>{0.0});
    frames(2);
    EXPECT_FALSE(Stage::shared().secondsUntilDue().has_value()) << "caught up, still registered";
    counter->target = 3;
    EXPECT_EQ(Stage::shared().secondsUntilDue(), std::optional<double>{0.0});
}

}  // namespace
