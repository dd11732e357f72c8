/*
 * Checks how the stage hands touches and keys to listeners. A touch that begins is offered from
 * the topmost node downwards; a listener claims it by returning true from onBegan, and one that
 * also swallows hides it from those below. Later phases of that touch go only to its claimers. The
 * tests build overlapping boxes in the fixture's scene, send touches in design coordinates and
 * compare the log, which take() empties between steps. Several handlers remove nodes during
 * dispatch, to pin down who is still called afterwards.
 */
#include "engine/input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"

namespace {

using engine::Node;
using engine::TouchListener;
using engine::TouchPhase;
using engine::Vec2;
using lumo_test::StageFixture;

class InputTest : public StageFixture {
protected:
    /// A node covering `box` (in its parent) whose listener logs "<name> <phase>" and claims
    /// touches that begin inside it.
    TouchListener* listen(Node* node, const std::string& name, bool swallows) {
        // The listener is returned so that a test can change its flags or replace a call-back
        // after it has been added.
        TouchListener* l = TouchListener::create();
        l->swallows = swallows;
        l->onBegan = [this, node, name](const engine::Touch& t) {
            // The touch is converted into the node's own space, where its box starts at {0, 0}, so
            // the test works for nested nodes as well.
            const Vec2 p = node->toLocal(t.location);
            const bool inside = engine::Rect{{0, 0}, node->contentSize()}.contains(p);
            if (inside) log.push_back(name + " began");
            return inside;
        };
        l->onMoved = [this, name](const engine::Touch&) { log.push_back(name + " moved"); };
        l->onEnded = [this, name](const engine::Touch&) { log.push_back(name + " ended"); };
        l->onCancelled = [this, name](const engine::Touch&) { log.push_back(name + " cancelled"); };
        engine::Stage::shared().input().add(l, node);
        return l;
    }
    Node* box(Node* parent, engine::Rect r, int order = 0) {
        Node* n = addNode(parent, order);
        n->setPosition(r.origin);
        n->setContentSize(r.size);
        return n;
    }
    // Both phases share one id and place, with no frame between them, so the result depends on
    // dispatch alone.
    static void tap(Vec2 at, int id = 1) {
        engine::Stage::shared().touchDesign(TouchPhase::Began, id, at);
        engine::Stage::shared().touchDesign(TouchPhase::Ended, id, at);
    }
    // Leaves the log empty, so each comparison sees only what happened since the last one.
    std::vector<std::string> take() { return std::exchange(log, {}); }

    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(InputTest, TopmostListenerIsAskedFirstAndSwallowingHidesTheTouchBelow) {
    Node* low = box(scene, {{0, 0}, {100, 100}}, 1);
    Node* high = box(scene, {{0, 0}, {100, 100}}, 2);
    listen(low, "low", false);
    TouchListener* top = listen(high, "high", false);

    tap({50, 50});
    EXPECT_EQ(take(), (Log{"high began", "low began", "high ended", "low ended"}));

    // Takes effect although the listener is already registered, so the flag is read when a touch
    // is dispatched.
    top->swallows = true;
    tap({50, 50});
    EXPECT_EQ(take(), (Log{"high began", "high ended"}));

    tap({150, 50});  // claimed by nobody
    EXPECT_EQ(take(), Log{});

    // Order 0 puts "high" under "low", which has order 1. Changing the order is enough; the
    // listener is not added again.
    high->setOrder(0);  // now drawn first: asked last
    tap({50, 50});
    EXPECT_EQ(take(), (Log{"low began", "high began", "low ended", "high ended"}));
}

TEST_F(InputTest, DialogBlocksTheSceneWhileItsOwnButtonsWork) {
    Node* sceneButton = box(scene, {{0, 0}, {200, 200}});
    listen(sceneButton, "scene button", true);
    // A full-screen dialog that claims and swallows everything, with a button drawn above it.
    Node* dialog = box(scene, {{0, 0}, {720, 1280}}, 30);
    listen(dialog, "dialog", true);
    Node* panel = box(dialog, {{0, 0}, {400, 400}}, 40);
    Node* dialogButton = box(panel, {{50, 50}, {100, 100}});
    listen(dialogButton, "dialog button", true);

    // {100, 100} lies in all the boxes: the scene button, the dialog, the panel and the dialog
    // button, which spans 50 to 150. The one drawn last takes it and swallows it.
    tap({100, 100});
    EXPECT_EQ(take(), (Log{"dialog button began", "dialog button ended"}));
    // Outside the dialog button but still over the scene button, which reaches to 200. The panel
    // has no listener, so the touch falls through to the dialog, which keeps it from the scene.
    tap({180, 180});
    EXPECT_EQ(take(), (Log{"dialog began", "dialog ended"}));

    dialog->removeFromParent();
    tap({100, 100});
    EXPECT_EQ(take(), (Log{"scene button began", "scene button ended"}));
}

TEST_F(InputTest, HiddenOrOffStageOwnersAreSkipped) {
    Node* parent = box(scene, {{0, 0}, {100, 100}}, 1);
    Node* child = box(parent, {{0, 0}, {100, 100}});
    listen(child, "child", true);
    Node* below = box(scene, {{0, 0}, {100, 100}}, 0);
    listen(below, "below", true);
    // Its box would contain the touch at {10, 10} as well, so only its absence from the running
    // scene keeps it out of the log.
    Node* offStage = Node::create();
    offStage->setContentSize({100, 100});
    listen(offStage, "off stage", true);

    // Hides the parent only. The child's own flag is untouched, so a listener has to be skipped
    // when an ancestor is hidden.
    parent->setVisible(false);
    tap({10, 10});
    EXPECT_EQ(take(), (Log{"below began", "below ended"}));
    parent->setVisible(true);
    tap({10, 10});
    EXPECT_EQ(take(), (Log{"child began", "child ended"}));
}

TEST_F(InputTest, OnlyClaimersFollowATouch) {
    Node* a = box(scene, {{0, 0}, {100, 100}}, 1);
    Node* b = box(scene, {{200, 0}, {100, 100}}, 2);
    listen(a, "a", false);
    TouchListener* lb = listen(b, "b", false);
    Vec2 start;
    // Replaces the logging call-back, which is why no "b ended" appears in the log below.
    lb->onEnded = [&start](const engine::Touch& t) { start = t.startLocation; };

    auto& stage = engine::Stage::shared();
    stage.touchDesign(TouchPhase::Began, 7, {10, 10});
    // Moves into the box of "b", which spans 200 to 300, but "b" did not claim touch 7 when it
    // began and so hears nothing.
    stage.touchDesign(TouchPhase::Moved, 7, {250, 10});
    stage.touchDesign(TouchPhase::Ended, 7, {250, 10});
    EXPECT_EQ(take(), (Log{"a began", "a moved", "a ended"}));

    stage.touchDesign(TouchPhase::Began, 8, {210, 10});
    stage.touchDesign(TouchPhase::Ended, 8, {20, 20});
    // The start is kept from the Began phase, even though the touch ended at {20, 20}.
    EXPECT_EQ(start, (Vec2{210, 10}));
    stage.touchDesign(TouchPhase::Moved, 8, {20, 20});  // over: nobody hears it
    EXPECT_EQ(take(), (Log{"b began"}));
}

TEST_F(InputTest, HandlerRemovingItsNodeAndASiblingSkipsNoOtherListener) {
    Node* bottom = box(scene, {{0, 0}, {100, 100}}, 0);
    Node* middle = box(scene, {{0, 0}, {100, 100}}, 1);
    Node* top = box(scene, {{0, 0}, {100, 100}}, 2);
    Node* topmost = box(scene, {{0, 0}, {100, 100}}, 3);
    listen(bottom, "bottom", false);
    listen(middle, "middle", false);
    listen(topmost, "topmost", false);
    TouchListener* l = TouchListener::create();
    // Runs in the middle of a dispatch and removes both its own node and the next listener in
    // line. "middle" must then be left out, while "bottom" must still be asked.
    l->onBegan = [this, top, middle](const engine::Touch&) {
        middle->removeFromParent();
        top->removeFromParent();
        log.push_back("top began" + top->name());  // still safe to touch
        return false;
    };
    engine::Stage::shared().input().add(l, top);
    // Without this the release pool would still own the nodes and keep them alive after removal,
    // hiding any use of a freed node during dispatch.
    settle();

    tap({10, 10});
    EXPECT_EQ(take(), (Log{"topmost began", "top began", "bottom began", "topmost ended", "bottom ended"}));
    EXPECT_EQ(scene->children().size(), 2u);
    tap({10, 10});
    EXPECT_EQ(take(), (Log{"topmost began", "bottom began", "topmost ended", "bottom ended"}));
}

TEST_F(InputTest, ClaimerRemovedMidTouchHearsNothingMore) {
    Node* n = box(scene, {{0, 0}, {100, 100}});
    TouchListener* l = listen(n, "n", true);
    // Removing the node drops its claim at once: the Ended phase that follows reaches nobody, and
    // no "cancelled" is sent in its place.
    l->onMoved = [this, n](const engine::Touch&) {
        log.push_back("n moved");
        n->removeFromParent();
    };
    settle();
    auto& stage = engine::Stage::shared();
    stage.touchDesign(TouchPhase::Began, 1, {10, 10});
    stage.touchDesign(TouchPhase::Moved, 1, {20, 10});
    stage.touchDesign(TouchPhase::Ended, 1, {20, 10});
    EXPECT_EQ(take(), (Log{"n began", "n moved"}));
}

TEST_F(InputTest, FadeCancelsTouchesInFlightAndDropsTouchesUntilItEnds) {
    Node* n = box(scene, {{0, 0}, {100, 100}});
    listen(n, "n", true);
    auto& stage = engine::Stage::shared();
    stage.touchDesign(TouchPhase::Began, 1, {10, 10});
    // The cancel arrives within this call, before any frame. As the test never calls frame(), the
    // fade is still running for all the touches that follow.
    stage.fadeToScene(engine::Scene::create(), 0.2f);
    EXPECT_EQ(take(), (Log{"n began", "n cancelled"}));
    stage.touchDesign(TouchPhase::Ended, 1, {10, 10});
    tap({10, 10});
    EXPECT_EQ(take(), Log{});
}

TEST_F(InputTest, KeysGoToEveryEnabledRunningOwnerTopmostFirst) {
    Log keys;
    auto& input = engine::Stage::shared().input();
    auto handlerFor = [&keys](const std::string& name) {
        // The name is copied into the handler, since the parameter it comes from is gone by the
        // time a key arrives.
        return [&keys, name](int code) { keys.push_back(name + " " + std::to_string(code)); };
    };
    engine::Layer* lower = engine::Layer::create();
    engine::Layer* upper = engine::Layer::create();
    engine::Layer* muted = engine::Layer::create();
    scene->addChild(lower, 1);
    scene->addChild(upper, 2);
    // "muted" is topmost but never enabled, and the off-stage node below is enabled but not
    // running. Being called takes both conditions.
    scene->addChild(muted, 3);
    Node* offStage = Node::create();
    for (auto [layer, name] : {std::pair{lower, "lower"}, {upper, "upper"}, {muted, "muted"}}) {
        layer->setKeyHandler(handlerFor(name));
    }
    input.setKeyHandler(offStage, handlerFor("off stage"));
    input.setKeyEnabled(offStage, true);
    EXPECT_FALSE(lower->keyInputEnabled()) << "key input starts disabled";
    lower->setKeyInputEnabled(true);
    upper->setKeyInputEnabled(true);

    engine::Stage::shared().keyReleased(engine::KeyBack);
    EXPECT_EQ(keys, (Log{"upper 6", "lower 6"}));

    // A handler may disable itself and remove another layer while keys are dispatched.
    keys.clear();
    // Replacing the handler leaves key input enabled. The first key runs it, and "lower" is then
    // skipped although it was enabled when the dispatch began; the second key finds nobody, so one
    // entry stands for both.
    upper->setKeyHandler([&keys, upper, lower](int) {
        keys.push_back("upper again");
        upper->setKeyInputEnabled(false);
        lower->removeFromParent();
    });
    engine::Stage::shared().keyReleased(engine::KeyEnter);
    engine::Stage::shared().keyReleased(engine::KeyEnter);
    EXPECT_EQ(keys, (Log{"upper again"}));
}

}  // namespace
