/*
 * Checks the lifetime of an EngineContext: what its teardown does with live nodes, touches and
 * call-backs, how a nested context hides the outer one and hands it back, and that a later context
 * starts from fresh state. Services are reached through shared(), which answers for the current
 * context, so the same expression names different objects inside and outside an inner block. The
 * EngineContextTest suites already have a context when a test body starts, while the
 * WithoutEngineContext suites start with none and make their own. Nodes write into a journal
 * declared before the context, so that entries made during teardown can still be read afterwards.
 */
#include "engine/context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/assets.h"
#include "engine/audio.h"
#include "engine/frame_atlas.h"
#include "engine/java.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/puppet.h"
#include "engine/settings.h"
#include "engine/stage.h"
#include "engine_per_test.h"

namespace {

using engine::EngineContext;
using engine::Stage;

/// Writes its enter, exit and end into a journal that outlives the engine.
class JournalNode : public engine::Node {
public:
    static JournalNode* create(std::vector<std::string>* journal, std::string name) {
        JournalNode* node = engine::create<JournalNode>();
        node->journal_ = journal;
        node->name_ = std::move(name);
        return node;
    }
    // Uses journal_ without a null check, so these nodes have to come from create(journal, name),
    // and the vector has to outlive the context that frees them.
    ~JournalNode() override { journal_->push_back(name_ + " gone"); }
    void onEnter() override {
        Node::onEnter();
        journal_->push_back(name_ + " enter");
    }
    void onExit() override {
        journal_->push_back(name_ + " exit");
        Node::onExit();
    }
    void step(float) override { journal_->push_back(name_ + " step"); }

private:
    std::vector<std::string>* journal_ = nullptr;
    std::string name_;
};

/// Every service of the current context, to tell two contexts apart.
std::vector<const void*> services() {
    // The order is fixed, so index i means the same service in two lists and a mismatch can be
    // reported by its index.
    return {&Stage::shared(),
            &engine::ReleasePool::shared(),
            &engine::Assets::shared(),
            &engine::Audio::shared(),
            &engine::Platform::shared(),
            &engine::Java::shared(),
            &engine::FrameAtlas::shared(),
            &engine::PuppetLibrary::shared(),
            &engine::SettingsStore::shared()};
}

// The engine is torn down with a scene running, a fade half-way, actions whose call-backs
// hold nodes, per-frame steps, touch listeners and key handlers: everything is exited once
// and freed, and nothing fires on the way out (ASan checks the rest).
TEST(EngineContextTest, DestroyingItWithEverythingLiveIsClean) {
    std::vector<std::string> journal;
    {
        // Locals below are destroyed before the engine because they are declared after it. By the
        // time the context goes, only what the engine itself holds is left.
        const EngineContext engine;
        Stage& stage = Stage::shared();
        stage.createView("test", {720, 1280}, 1.0f);
        engine::Scene* first = engine::Scene::create();
        JournalNode* old = JournalNode::create(&journal, "old");
        first->addChild(old);
        stage.runScene(first);

        engine::Scene* second = engine::Scene::create();
        JournalNode* busy = JournalNode::create(&journal, "busy");
        second->addChild(busy);
        engine::Layer* layer = engine::Layer::create();
        busy->addChild(layer);
        layer->setKeyHandler([&journal](int) { journal.push_back("key"); });
        layer->setKeyInputEnabled(true);
        busy->startStep();
        // A call-back that keeps a detached node alive until the action goes.
        const engine::Retained<JournalNode> held(JournalNode::create(&journal, "held"));
        // The closure copies `held`, and the local goes before the engine does, so during teardown
        // the copy inside the action is what keeps that node. The delay of 10 s against a single
        // frame of 0.5 s means "fired" cannot be reached by normal running.
        busy->runAction(engine::sequence(
            {engine::delay(10.0f), engine::call([held, &journal] { journal.push_back("fired"); })}));
        engine::TouchListener* listener = engine::TouchListener::create();
        listener->onCancelled = [&journal](const engine::Touch&) { journal.push_back("cancelled"); };
        stage.input().add(listener, busy);
        stage.fadeToScene(second, 1.0f);
        // Half of the 1 s fade: the old scene has not gone yet and the new one is already in, so
        // teardown has to exit both.
        stage.frame(0.5f);
        ASSERT_TRUE(stage.inTransition());
        // Drops the enter and step entries made so far, so the comparison below covers teardown
        // alone.
        journal.clear();
    }
    // Sorting leaves the order of teardown open, while a node exited or freed twice would still
    // show as a duplicate. "held" has no exit entry because it was never in a tree.
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal,
              (std::vector<std::string>{"busy exit", "busy gone", "held gone", "old exit", "old gone"}));
}

// A node held past the stage's teardown would reach a dead stage when it goes: the context
// reports it by name before that can happen.
TEST(EngineContextDeathTest, ANodeHeldPastTheEngineIsReported) {
#ifdef NDEBUG
    GTEST_SKIP() << "reported by an assertion";
#else
    // The statement runs in a child process, so neither the leaked node nor the abort reaches the
    // other tests. The extra retain() is what keeps the node alive past the context.
    EXPECT_DEATH(
        {
            auto* engine = new EngineContext;
            engine::Node* leaked = engine::Node::create();
            leaked->retain();
            delete engine;
        },
        "nodes still held outside the tree");
#endif
}

TEST(EngineContextTest, ANestedContextSharesNothingAndHandsBackTheOneBefore) {
    // Gives the outer context values that differ from the defaults, so a leak would show in both
    // directions: outer values seen inside, or inner values seen after the block.
    Stage::shared().createView("outer", {720, 1280}, 1.0f);
    engine::Assets::shared().setRoot("/outer");
    engine::SettingsStore::shared().setInt("outer", 1);
    const std::vector<const void*> outer = services();
    {
        const EngineContext inner;
        const std::vector<const void*> mine = services();
        // Both contexts are alive here, so two equal addresses could only mean a shared service.
        for (std::size_t i = 0; i < outer.size(); ++i) EXPECT_NE(mine[i], outer[i]) << "service " << i;
        EXPECT_FALSE(Stage::shared().hasView());
        EXPECT_EQ(engine::Assets::shared().root(), ".");
        EXPECT_EQ(engine::SettingsStore::shared().getInt("outer", 0), 0);
        Stage::shared().createView("inner", {100, 100}, 1.0f);
        engine::Assets::shared().setRoot("/inner");
        // Only the inner stage gets a scene; the null check on the outer stage at the end shows
        // that it did not land there.
        engine::Stage::shared().runScene(engine::Scene::create());
    }
    EXPECT_EQ(services(), outer);
    EXPECT_EQ(Stage::shared().view().name(), "outer");
    EXPECT_EQ(engine::Assets::shared().root(), "/outer");
    EXPECT_EQ(engine::SettingsStore::shared().getInt("outer", 0), 1);
    EXPECT_EQ(Stage::shared().runningScene(), nullptr);
}

// A node of one engine in another's tree would take its actions and input to the wrong
// stage, and outlive its own; the engine refuses it.
TEST(EngineContextDeathTest, NodesStayInTheEngineTheyWereMadeIn) {
    // A node belongs to the context that is current when it is created. These two are made before
    // `inner`, so they belong to the outer one, while innerScene belongs to the inner one.
    engine::Scene* outerScene = engine::Scene::create();
    engine::Node* outerNode = engine::Node::create();
    const EngineContext inner;
    engine::Scene* innerScene = engine::Scene::create();
#ifdef NDEBUG
    // Without assertions the calls are refused quietly: the node stays without a parent and the
    // stage without a running scene.
    innerScene->addChild(outerNode);
    EXPECT_EQ(outerNode->parent(), nullptr);
    Stage::shared().runScene(outerScene);
    EXPECT_EQ(Stage::shared().runningScene(), nullptr);
#else
    // Each death statement runs in its own child process, so the first one changes nothing for the
    // second.
    EXPECT_DEATH(innerScene->addChild(outerNode),
                 "a node joins only trees of the engine context it was made in");
    EXPECT_DEATH(Stage::shared().runScene(outerScene), "a scene runs on the stage it was made on");
#endif
}

// The names given here have to match the suite names of the tests below; otherwise those would
// start with a context already in place.
LUMO_SUITE_WITHOUT_ENGINE(WithoutEngineContextTest);
LUMO_SUITE_WITHOUT_ENGINE(WithoutEngineContextDeathTest);

// What one engine leaves behind never reaches the next: every piece of state starts over.
TEST(WithoutEngineContextTest, ContextsOneAfterAnotherStartFresh) {
    std::vector<std::string> journal;
    {
        const EngineContext first;
        Stage& stage = Stage::shared();
        // The block moves state away from its defaults, such as a frame interval of 0.5 instead of
        // 1/60, so that anything carried over would fail a check on the second context.
        stage.createView("first", {720, 1280}, 1.0f);
        stage.setFrameInterval(0.5);
        stage.runScene(engine::Scene::create());
        stage.frame(0.1f);
        stage.stopLoop();
        stage.endMainLoop();
        engine::Assets::shared().setSearchPaths({"somewhere"});
        engine::Audio::shared().playMusic("music.mp3", true);
        engine::Java::shared().setBackend(std::make_unique<engine::FakeJava>());
        engine::SettingsStore::shared().setInt("k", 3);
        engine::FrameAtlas::shared().loadSheetText(
            R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>sheet</key>)"
            R"(<string>a.png</string><key>frames</key><dict><key>a</key><dict><key>x</key><integer>0</integer>)"
            R"(<key>y</key><integer>0</integer><key>w</key><integer>1</integer><key>h</key><integer>1</integer>)"
            R"(</dict></dict></dict></plist>)",
            ".", "test.plist");
        engine::Platform::shared().openAddress("https://example.org");
        engine::Node::create();  // left in the pool
    }
    // Between the two blocks there is no current context at all; the first is not merely hidden.
    EXPECT_FALSE(EngineContext::exists());
    const EngineContext second;
    const Stage& stage = Stage::shared();
    EXPECT_FALSE(stage.hasView());
    EXPECT_EQ(stage.runningScene(), nullptr);
    EXPECT_EQ(stage.frameCount(), 0);
    EXPECT_DOUBLE_EQ(stage.frameInterval(), 1.0 / 60.0);
    EXPECT_FALSE(stage.loopStopped());
    EXPECT_FALSE(stage.mainLoopEnded());
    EXPECT_EQ(stage.liveNodes(), 0u);
    EXPECT_EQ(stage.treeGeneration(), 0u);
    EXPECT_EQ(engine::ReleasePool::shared().size(), 0u);
    EXPECT_TRUE(engine::Assets::shared().searchPaths().empty());
    EXPECT_TRUE(engine::Audio::shared().music().file.empty());
    EXPECT_FALSE(engine::Java::shared().backend().findStatic("a/B", "c", "()V"));
    EXPECT_TRUE(engine::SettingsStore::shared().ints().empty());
    EXPECT_EQ(engine::FrameAtlas::shared().size(), 0u);
    EXPECT_TRUE(engine::Platform::shared().takeAddresses().empty());
}

// Asking for a service does not create a context on demand. Unlike the death tests above, this one
// has no NDEBUG branch, so the message is expected in release builds too.
TEST(WithoutEngineContextDeathTest, AServiceAskedForWithoutAContextSaysWhatIsMissing) {
    EXPECT_DEATH((void)Stage::shared(), "no engine context: the host makes one");
}

// A warning needs no context and goes straight to stderr, while a debug line is dropped there. The
// comparison is exact, so the prefix and the line end count as well.
TEST(WithoutEngineContextTest, LoggingStillReachesStderr) {
    ::testing::internal::CaptureStderr();
    engine::logWarning("said before any engine");
    engine::logDebug("not worth saying");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "lumo: warning: said before any engine\n");
}

}  // namespace
