// Frame-loop and touch-dispatch costs of the engine core, and its per-frame allocations.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

#include "engine/actions.h"
#include "engine/context.h"
#include "engine/input.h"
#include "engine/stage.h"

namespace {
// Atomic because operator new may run on several threads at once.
std::atomic<std::size_t> gAllocations{0};
}  // namespace

// Every allocation of the program is counted, so a steady frame can show that it makes none.
// Kept out of line: inlined into a delete expression, free() looks mismatched to GCC.
[[gnu::noinline]] void* operator new(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so an empty request takes
    // one byte.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

using engine::Node;
using engine::Stage;

constexpr float kFrame = 1.0f / 60.0f;

// Plays its inner action over and over, so the scene stays busy for as long as we measure.
class Repeat final : public engine::Action {
public:
    explicit Repeat(engine::Action* inner) : inner_(inner) {}
    void start(Node* target) override {
        // The base is started too, since advance() later asks target() for the node to restart the
        // inner action on.
        Action::start(target);
        inner_->start(target);
    }
    float advance(float dt) override {
        inner_->advance(dt);
        // Restarts within the same call that finishes a pass, so no frame goes by without a
        // running action.
        if (inner_->done()) inner_->start(target());
        return 0.0f;
    }
    [[nodiscard]] float duration() const override { return std::numeric_limits<float>::infinity(); }

private:
    // Holds its own reference, so the inner action lives as long as the loop.
    engine::Retained<engine::Action> inner_;
};

struct Ticker : Node {
    long ticks = 0;
    void step(float) override { ++ticks; }
};

engine::Scene* freshStage() {
    Stage& stage = Stage::shared();
    // A height of 1280 on 1920 pixels scales by 1.5, and 1080 / 1.5 is 720, so the design size
    // fills the view exactly.
    stage.createView("bench", {1080, 1920}, 1.0f)
        .setDesignResolution(720, 1280, engine::FitPolicy::FixedHeight);
    engine::Scene* scene = engine::Scene::create();
    stage.runScene(scene);
    return scene;
}

void populate(engine::Scene* scene, int nodes, int steppers) {
    for (int i = 0; i < nodes; ++i) {
        Node* node = Node::create();
        node->setContentSize({66, 66});
        // Ten nodes to a row: node 37 lands in column 7, row 3, at (462, 198).
        node->setPosition(static_cast<float>(i % 10) * 66.0f, static_cast<float>(i / 10) * 66.0f);
        scene->addChild(node, i % 3);
        // One pass lasts 0.2 + 0.15 + 0.25 = 0.6 s, about 36 frames.
        auto* loop = new Repeat(engine::sequence(
            {engine::moveBy(0.2f, {5, 0}), engine::scaleTo(0.15f, 1.2f), engine::fadeOut(0.25f)}));
        node->runAction(loop);
        // Drops the reference that came with new. This must follow runAction(), so that the node
        // already holds the action.
        loop->release();
    }
    for (int i = 0; i < steppers; ++i) {
        auto* ticker = engine::create<Ticker>();
        scene->addChild(ticker);
        ticker->startStep();
    }
}

void BM_FrameStep200Nodes(benchmark::State& state) {
    // Declared before the stage is first used, so the engine is there for everything below and
    // goes last.
    const engine::EngineContext engine;
    populate(freshStage(), 200, 0);
    Stage& stage = Stage::shared();
    for (int i = 0; i < 60; ++i) stage.frame(kFrame);
    for (auto _ : state) stage.frame(kFrame);
}
BENCHMARK(BM_FrameStep200Nodes)->Unit(benchmark::kMicrosecond);

void BM_TouchDispatch30Listeners(benchmark::State& state) {
    const engine::EngineContext engine;
    engine::Scene* scene = freshStage();
    long claims = 0;
    for (int i = 0; i < 30; ++i) {
        Node* node = Node::create();
        node->setContentSize({400, 400});
        node->setPosition(static_cast<float>(i), static_cast<float>(i));
        scene->addChild(node, i);
        engine::TouchListener* listener = engine::TouchListener::create();
        listener->swallows = i == 29;
        // claims is captured by reference, so touches may reach this listener only while the
        // function runs.
        listener->onBegan = [node, &claims](const engine::Touch& t) {
            const bool inside = engine::Rect{{0, 0}, node->contentSize()}.contains(node->toLocal(t.location));
            claims += inside ? 1 : 0;
            return inside;
        };
        listener->onEnded = [](const engine::Touch&) {};
        Stage::shared().input().add(listener, node);
    }
    Stage& stage = Stage::shared();
    stage.frame(kFrame);
    for (auto _ : state) {
        stage.touchDesign(engine::TouchPhase::Began, 1, {200, 200});
        // Ending the touch in each round lets the next one begin afresh with the same id.
        stage.touchDesign(engine::TouchPhase::Ended, 1, {200, 200});
    }
    benchmark::DoNotOptimize(claims);
    // An item is one Began and Ended pair, not a single event.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TouchDispatch30Listeners)->Unit(benchmark::kNanosecond);

void BM_SteadyFrames(benchmark::State& state) {
    const engine::EngineContext engine;
    engine::Scene* scene = freshStage();
    populate(scene, 200, 20);
    // Order -1 puts the fill behind the populated nodes, whose orders are 0 to 2.
    scene->addChild(engine::FillLayer::create({0, 0, 0, 128}), -1);
    Stage& stage = Stage::shared();
    // 120 frames are 2 s, enough for three full passes of each 0.6 s loop.
    for (int i = 0; i < 120; ++i) stage.frame(kFrame);  // lists reach their working size
    std::size_t growth = 0;
    for (auto _ : state) {
        const std::size_t before = gAllocations.load(std::memory_order_relaxed);
        for (int i = 0; i < 10000; ++i) stage.frame(kFrame);
        // Only the difference is added, which keeps allocations made during setup out of the
        // figure.
        growth += gAllocations.load(std::memory_order_relaxed) - before;
    }
    // kAvgIterations divides by the number of iterations, each 10000 frames long: 30 allocations
    // over 3 iterations show as 10.
    state.counters["allocations_per_10k_frames"] =
        benchmark::Counter(static_cast<double>(growth), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SteadyFrames)->Unit(benchmark::kMillisecond);

}  // namespace
