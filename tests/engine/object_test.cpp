/*
 * Checks how long engine objects live. What engine::create returns is held by the shared
 * ReleasePool until a drain, so a test that wants an object for longer retains it, runs a frame or
 * drains the pool, and later releases its own reference. Static counters in the test types record
 * destruction, since an object can't be asked once it is gone.
 */
#include "engine/object.h"

#include <gtest/gtest.h>

#include "core_fixture.h"

namespace {

using engine::Object;
using engine::ReleasePool;
using lumo_test::StageFixture;

struct Counted : Object {
    static inline int alive = 0;
    static inline int destroyed = 0;
    Counted() noexcept { ++alive; }
    ~Counted() override {
        --alive;
        ++destroyed;
    }
    // Passing false makes create see a failed init, so a test can follow the cleanup path.
    bool init(bool succeed = true) { return succeed; }
};

class ObjectTest : public StageFixture {
protected:
    void SetUp() override {
        StageFixture::SetUp();
        Counted::alive = 0;
        Counted::destroyed = 0;
    }
};

TEST_F(ObjectTest, FailedInitDeletesAndReturnsNull) {
    // Setup may already have left objects in the pool, so the sizes are compared rather than
    // expected to be zero.
    const std::size_t pending = ReleasePool::shared().size();
    EXPECT_EQ(engine::create<Counted>(false), nullptr);
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(ReleasePool::shared().size(), pending);
}

TEST_F(ObjectTest, UnretainedObjectDiesAtTheEndOfTheFrame) {
    Counted* kept = engine::create<Counted>();
    engine::create<Counted>();
    kept->retain();
    EXPECT_EQ(Counted::alive, 2);  // the pool holds both until the frame ends

    frames(1);
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(kept->referenceCount(), 1);

    kept->release();
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(ObjectTest, ObjectsHandedOverWhileDrainingWaitForTheNextDrain) {
    struct Spawner : Object {
        // Creates an object in the middle of a drain. The first drain ends with that Counted still
        // pooled (alive 1, size 1), and the second destroys it.
        ~Spawner() override { engine::create<Counted>(); }
        bool init() { return true; }
    };
    engine::create<Spawner>();
    ReleasePool::shared().drain();
    EXPECT_EQ(Counted::alive, 1);
    EXPECT_EQ(ReleasePool::shared().size(), 1u);
    ReleasePool::shared().drain();
    EXPECT_EQ(Counted::alive, 0);
}

struct CountedNode : engine::Node {
    static inline int destroyed = 0;
    ~CountedNode() override { ++destroyed; }
};

TEST_F(ObjectTest, ParentOwnsItsChildren) {
    // The fixture resets only the counters of Counted, so this one is cleared here.
    CountedNode::destroyed = 0;
    engine::Node* parent = engine::Node::create();
    parent->retain();
    parent->addChild(engine::create<CountedNode>());
    parent->addChild(engine::create<CountedNode>());
    frames(1);
    EXPECT_EQ(CountedNode::destroyed, 0) << "the parent's reference keeps the children";

    parent->removeChild(parent->children().front());
    EXPECT_EQ(CountedNode::destroyed, 1) << "removal drops the parent's reference";
    parent->release();
    EXPECT_EQ(CountedNode::destroyed, 2) << "a parent takes its children with it";
}

}  // namespace
