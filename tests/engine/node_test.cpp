/*
 * Checks the node tree on a running stage: drawing order, opacity, transforms, entering and
 * leaving, and the actions, steps and listeners tied to a node. Small Node types defined here
 * write down what happens to them, as draw commands or log entries, and the tests compare these
 * records with the expected order. Nodes are added to the fixture's scene, which makes them run,
 * and frames() moves time on. Where a test needs a node after its removal, it retains it first and
 * releases it at the end.
 */
#include "engine/node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"

namespace {

using engine::Affine;
using engine::DrawList;
using engine::Node;
using engine::Vec2;
using lumo_test::StageFixture;

// Draws one text command carrying its name, so a DrawList shows the drawing order.
struct Marker : Node {
    static Marker* make(const std::string& name) {
        Marker* m = engine::create<Marker>();
        m->setName(name);
        return m;
    }
    void draw(DrawList& out, const Affine& world, float alpha) const override {
        engine::DrawCommand c;
        c.kind = engine::DrawKind::Text;
        c.text = name();
        c.transform = world;
        // Turns the alpha of 0 to 1 that visit() hands down into a byte, rounded to the nearest,
        // so that a test can read the cascaded opacity from the command.
        c.colour.a = static_cast<std::uint8_t>(alpha * 255.0f + 0.5f);
        out.commands.push_back(c);
    }
};

// Visits from the given node with no transform and full opacity. The names come back in the order
// drawn, the node's own among those of its children.
std::vector<std::string> drawnNames(const Node& root) {
    DrawList list;
    root.visit(list, Affine{}, 1.0f);
    std::vector<std::string> names;
    for (const auto& c : list.commands) names.push_back(c.text);
    return names;
}

using NodeTest = StageFixture;

TEST_F(NodeTest, DrawingOrderBreaksTiesByInsertion) {
    Marker* root = Marker::make("root");
    scene->addChild(root);
    root->addChild(Marker::make("a"), 1);
    root->addChild(Marker::make("b"), -1);
    root->addChild(Marker::make("c"), 1);
    root->addChild(Marker::make("d"), 0);
    root->addChild(Marker::make("e"), -1);
    // Children with a negative order come before their parent's own drawing, those from 0 up after
    // it. b and e share -1, a and c share 1, and each pair keeps the order in which it was added.
    EXPECT_EQ(drawnNames(*root), (std::vector<std::string>{"b", "e", "root", "d", "a", "c"}));

    // A re-ordered node goes on top of the nodes that already have its new order.
    root->childByName("a")->setOrder(0);
    // Going by way of 0 makes this a real change of order, as the node had 1 before. It now counts
    // as the latest with order 1 and is drawn after c.
    root->childByName("a")->setOrder(1);
    EXPECT_EQ(drawnNames(*root), (std::vector<std::string>{"b", "e", "root", "d", "c", "a"}));
}

TEST_F(NodeTest, HiddenSubtreesAreNotDrawnAndOpacityCascades) {
    Marker* parent = Marker::make("parent");
    Marker* child = Marker::make("child");
    Marker* hidden = Marker::make("hidden");
    scene->addChild(parent);
    parent->addChild(child);
    child->addChild(hidden);
    hidden->addChild(Marker::make("under-hidden"));
    hidden->setVisible(false);
    parent->setOpacity(128);
    child->setOpacity(128);

    DrawList list;
    scene->visit(list, Affine{}, 1.0f);
    // Just the parent and the child draw: the scene adds no command of its own, and the hidden
    // node takes its own child with it.
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].colour.a, 128);
    // Opacities multiply down the tree: 128/255 times 128/255 is about 0.252, and times 255 that
    // is 64.25, rounded to 64.
    EXPECT_EQ(list.commands[1].colour.a, 64);
}

TEST_F(NodeTest, OpacityIsClamped) {
    Node* node = addNode();
    // The first entry names std::pair so that the type of the list can be deduced. The others can
    // then be plain braces.
    for (auto [set, expected] : {std::pair{300, 255}, {-5, 0}, {77, 77}}) {
        node->setOpacity(set);
        EXPECT_EQ(node->opacity(), expected) << "set " << set;
    }
}

TEST_F(NodeTest, TransformPutsTheAnchorOnThePosition) {
    Node* parent = addNode();
    parent->setPosition(100, 200);
    parent->setScale(2.0f);
    Node* child = addNode(parent);
    child->setContentSize({40, 20});
    child->setAnchor({0.5f, 0.5f});
    child->setPosition(10, 10);
    child->setScaleY(3.0f);

    // The content box's lower-left is local (0,0); the anchor point lands on the position.
    EXPECT_EQ(child->localTransform().apply({20, 10}), (Vec2{10, 10}));
    // The corner lies half the size from the anchor, 20 across and 10 times scaleY 3 = 30 down. In
    // the parent that is (-10, -20), and with scale 2 and the offset it becomes (80, 160).
    EXPECT_EQ(child->toWorld({0, 0}), (Vec2{100 + 2 * (10 - 20), 200 + 2 * (10 - 30)}));
    EXPECT_EQ(child->anchorInWorld(), (Vec2{120, 220}));
    // Going there and back divides by the scales again, so the result is compared with a tolerance
    // and not exactly.
    const Vec2 back = child->toLocal(child->toWorld({7, 3}));
    EXPECT_NEAR(back.x, 7.0f, 1e-4f);
    EXPECT_NEAR(back.y, 3.0f, 1e-4f);

    const engine::Rect bounds = child->boundsInParent();
    EXPECT_EQ(bounds.origin, (Vec2{-10, -20}));
    EXPECT_EQ(bounds.size.width, 40.0f);
    // The bounds include the node's own scale, 20 * 3 = 60, but not that of the parent.
    EXPECT_EQ(bounds.size.height, 60.0f);

    // Cached transforms must follow later changes, the parent's included.
    parent->setPosition(0, 0);
    child->setAnchor({0, 0});
    // The calls above have already worked out the transforms once. With the parent at the origin
    // the position (10, 10) is just doubled.
    EXPECT_EQ(child->anchorInWorld(), (Vec2{20, 20}));
}

TEST_F(NodeTest, ACollapsedNodeMapsNothingBackIntoItsBox) {
    Node* node = addNode();
    node->setContentSize({10, 10});
    node->setScale(0.0f);
    // A scale of 0 has no inverse, yet toLocal() must return some point. That point must lie
    // outside the box, or a node too small to see could still be hit.
    EXPECT_FALSE((engine::Rect{{0, 0}, {10, 10}}.contains(node->toLocal({0, 0}))));
}

struct Lifecycle : Node {
    // Shared by all nodes of this type so that their calls form one sequence. It outlives a test,
    // so a test that reads it must clear it first.
    static inline std::vector<std::string> log;
    void onEnter() override {
        log.push_back("enter " + name());
        Node::onEnter();
    }
    void onExit() override {
        log.push_back("exit " + name());
        Node::onExit();
    }
};

TEST_F(NodeTest, EnterAndExitReachTheWholeSubtree) {
    Lifecycle::log.clear();
    auto* branch = engine::create<Lifecycle>();
    branch->setName("branch");
    auto* leaf = engine::create<Lifecycle>();
    leaf->setName("leaf");
    branch->addChild(leaf);
    // Having a parent is not enough to run: the branch itself is not in the running scene yet.
    EXPECT_FALSE(leaf->isRunning());

    scene->addChild(branch);
    EXPECT_TRUE(leaf->isRunning());
    auto* late = engine::create<Lifecycle>();
    late->setName("late");
    leaf->addChild(late);  // added to a running parent: entered at once
    EXPECT_TRUE(late->isRunning());

    // Keeps the branch, and through it leaf and late, alive after the removal, so that they can
    // still be asked whether they run. The release at the end balances it.
    branch->retain();
    branch->removeFromParent();
    EXPECT_FALSE(late->isRunning());
    EXPECT_EQ(Lifecycle::log, (std::vector<std::string>{"enter branch", "enter leaf", "enter late",
                                                        "exit branch", "exit leaf", "exit late"}));
    branch->release();
}

TEST_F(NodeTest, RemovalStopsTheSubtreesActionsStepsAndListeners) {
    Node* branch = addNode();
    Node* leaf = addNode(branch);
    leaf->runAction(engine::moveBy(1.0f, {10, 0}));
    branch->runAction(engine::delay(1.0f));
    leaf->startStep();
    engine::InputRouter& input = engine::Stage::shared().input();
    input.add(engine::TouchListener::create(), leaf);

    branch->retain();
    branch->removeFromParent();
    EXPECT_EQ(leaf->runningActionCount(), 0);
    EXPECT_EQ(branch->runningActionCount(), 0);
    EXPECT_FALSE(leaf->isStepping());
    EXPECT_EQ(input.listenerCount(), 0u);

    // Added again so that the node runs once more. If the removal had merely paused the move, the
    // frames below would carry it on.
    scene->addChild(branch);
    frames(5);
    EXPECT_EQ(leaf->position(), (Vec2{0, 0})) << "a stopped action must not come back";
    branch->release();
}

TEST_F(NodeTest, DestroyedNodeLeavesNoEntriesBehind) {
    engine::InputRouter& input = engine::Stage::shared().input();
    {
        Node* loose = Node::create();  // never added: the pool destroys it
        // Ties an action, a step, a listener and a key handler to a node that never enters the
        // scene. Leaving the scene therefore cannot clean them up, and its destruction has to.
        loose->runAction(engine::moveBy(1.0f, {1, 1}));
        loose->startStep();
        input.add(engine::TouchListener::create(), loose);
        input.setKeyHandler(loose, [](int) {});
    }
    frames(1);
    EXPECT_EQ(input.listenerCount(), 0u);
    frames(2);  // a dangling entry would be stepped here (and caught by the sanitizers)
}

// Each step records its call; the chosen node removes itself and a later sibling.
struct Stepper : Node {
    // Must be set before the first step, as step() writes through it without a check.
    std::vector<int>* calls = nullptr;
    int index = 0;
    Node* alsoRemove = nullptr;
    bool removeSelf = false;
    void step(float) override {
        // The sibling goes first and the node itself second, and the members are used after both.
        // The stage must therefore keep a node alive until its step has returned.
        if (alsoRemove != nullptr) alsoRemove->removeFromParent();
        if (removeSelf) removeFromParent();
        calls->push_back(index);  // the node must still be there to the end of its step
    }
};

TEST_F(NodeTest, StepThatRemovesItselfAndASiblingSkipsNoOtherNode) {
    std::vector<int> calls;
    std::vector<Stepper*> steppers;
    for (int i = 0; i < 4; ++i) {
        auto* s = engine::create<Stepper>();
        s->calls = &calls;
        s->index = i;
        scene->addChild(s);
        s->startStep();
        steppers.push_back(s);
    }
    steppers[1]->removeSelf = true;
    steppers[1]->alsoRemove = steppers[2];
    settle();

    frames(1);
    // Node 1 takes out node 2 before its turn, so 2 is not called. Node 3 must still get its step
    // although two entries before it have gone.
    EXPECT_EQ(calls, (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(scene->children().size(), 2u);
    calls.clear();
    frames(1);
    EXPECT_EQ(calls, (std::vector<int>{0, 3}));
}

TEST_F(NodeTest, StepsRunBeforeActionsInStartOrder) {
    std::vector<std::string> seen;
    struct Watcher : Node {
        std::vector<std::string>* seen = nullptr;
        Node* watched = nullptr;
        void step(float) override {
            seen->push_back(name() + " sees x=" + std::to_string(int(watched->x())));
        }
    };
    Node* mover = addNode();
    // The move covers 20 in two frames, so 10 in each. A step that runs before the actions sees 0
    // in the first frame and 10 in the second.
    mover->runAction(engine::moveBy(2 * lumo_test::kFrame, {20, 0}));
    for (const char* name : {"second", "first"}) {
        auto* w = engine::create<Watcher>();
        w->setName(name);
        w->seen = &seen;
        w->watched = mover;
        scene->addChild(w);
    }
    // Started in the opposite order to that in which they were added, so the result shows that the
    // start decides and not the place in the tree.
    scene->childByName("first")->startStep();
    scene->childByName("second")->startStep();
    frames(2);
    EXPECT_EQ(seen, (std::vector<std::string>{"first sees x=0", "second sees x=0", "first sees x=10",
                                              "second sees x=10"}));
}

}  // namespace
