// A frame where only a counting label changed, from the stage's kept frame, beside the same
// frame drawn whole: a board-sized tree of 720 picture commands and one label.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/context.h"
#include "engine/stage.h"
#include "engine/ui/widget.h"

namespace {

using engine::Stage;

constexpr int kRows = 24, kColumns = 30;

// A cell of a sheet, named by a path as long as the game's.
struct Tile : engine::Node {
    void draw(engine::DrawList& out, const engine::Affine& world, float alpha) const override {
        engine::DrawCommand& c = out.commands.emplace_back();
        c.image = "/home/player/games/lumo/res/gameui/elements.png";
        c.source = {{64, 0}, {64, 64}};
        c.transform = world;
        c.size = contentSize();
        c.colour.a = static_cast<std::uint8_t>(alpha * 255.0f);
    }
};

/// A scene of kRows x kColumns filled cells in rows, and a score label over them.
engine::ui::Text* boardScene() {
    Stage& stage = Stage::shared();
    stage.createView("bench", {720, 1280}, 1.0f);
    engine::Scene* scene = engine::Scene::create();
    for (int r = 0; r < kRows; ++r) {
        engine::Node* row = engine::Node::create();
        row->setPosition(0, static_cast<float>(r) * 40.0f);
        scene->addChild(row);
        for (int c = 0; c < kColumns; ++c) {
            Tile* cell = engine::create<Tile>();
            cell->setContentSize({22, 38});
            cell->setPosition(static_cast<float>(c) * 24.0f, 0);
            row->addChild(cell);
        }
    }
    engine::ui::Text* score = engine::ui::Text::create();
    score->setContentSize({200, 40});
    score->setPosition(260, 1200);
    scene->addChild(score);
    stage.runScene(scene);
    return score;
}

void BM_FrameOneLabelChangedKept(benchmark::State& state) {
    const engine::EngineContext engine;
    engine::ui::Text* score = boardScene();
    Stage& stage = Stage::shared();
    stage.updateFrame();
    int points = 0;
    for (auto _ : state) {
        score->setText(std::to_string(points += 3));
        benchmark::DoNotOptimize(stage.updateFrame().fresh.size());
    }
    state.counters["commands"] = static_cast<double>(stage.keptFrame().commands.size());
}
BENCHMARK(BM_FrameOneLabelChangedKept)->Unit(benchmark::kMicrosecond);

void BM_FrameOneLabelChangedWhole(benchmark::State& state) {
    const engine::EngineContext engine;
    engine::ui::Text* score = boardScene();
    Stage& stage = Stage::shared();
    engine::DrawList list;
    int points = 0;
    for (auto _ : state) {
        score->setText(std::to_string(points += 3));
        stage.render(list);
        benchmark::DoNotOptimize(list.commands.data());
    }
    state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_FrameOneLabelChangedWhole)->Unit(benchmark::kMicrosecond);

}  // namespace
