// The Classic scene's heaviest moments: a drop that clears six lines (each one journalled,
// with journals from empty to the size cap), the end-of-game test on a nearly full board,
// and the frames while a six-line clearing plays.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>

#include "app/GameApplication.h"
#include "core/GameContext.h"
#include "core/GameEnv.h"
#include "core/GameManage.h"
#include "engine/assets.h"
#include "engine/context.h"
#include "engine/platform.h"
#include "engine/stage.h"
#include "model/PendingTileManager.h"
#include "pieces/LumoPendingPoint.h"
#include "scenes/classic/LumoClassicSence.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Log lines are dropped: a missing picture must not turn into a growing list here.
class SilentPlatform final : public engine::PlatformBackend {
public:
    bool openAddress(const std::string&) override { return true; }
    void writeLog(engine::LogLevel, std::string_view) override {}
};

/// The game launched headless on a 1080x1920 view, with a Classic scene running. The
/// settings store is detached, so saving a move costs no file write.
class BenchGame {
    GameContext game_;              // made first and gone last: the engine's nodes point into it
    engine::EngineContext engine_;  // made before the game scene and gone after it

public:
    BenchGame() {
        engine::Platform::shared().setBackend(std::make_unique<SilentPlatform>());
        engine::Assets::shared().setRoot(LUMO_SOURCE_ROOT);
        engine::Stage::shared().createView("bench", {1080.0f, 1920.0f}, 1.0f);
        lumoStartLibrary()->launchFinished();
        engine::Scene* holder = engine::Scene::create();
        scene = LumoClassicSence::create();
        holder->addChild(scene);
        engine::Stage::shared().runScene(holder);
        frames(30);
    }
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    static void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Stage::shared().frame(kFrame);
    }

    void setBoard(bool (*occupied)(int row, int col)) {
        for (int row = 0; row < kBoardRows; ++row) {
            for (int col = 0; col < kBoardCols; ++col) {
                BoardCell cell;
                if (occupied(row, col)) {
                    cell.recolour(3);
                    cell.occupied = true;
                }
                scene->layCell(row, col, cell);
            }
        }
    }

    void deal(std::pair<int, int> a, std::pair<int, int> b, std::pair<int, int> c) {
        PendingTileManager& shapes = *gEnvObj().tileManager;
        scene->dealTray({shapes.getTiles(a.first, a.second), shapes.getTiles(b.first, b.second),
                         shapes.getTiles(c.first, c.second)});
    }

    /// Row 0 lacks columns 0 to 4, which the five columns below hold: a lying bar of 5 at
    /// (0, 0) completes six lines. The bar is lifted and held over its place.
    void liftBarOverSixLines() {
        setBoard([](int row, int col) { return row == 0 ? col >= 5 : col <= 4; });
        deal({4, 1}, {0, 0}, {0, 0});
        frames(30);
        engine::Stage& stage = engine::Stage::shared();
        touch = scene->tray[0]->touchRect.centre();
        stage.touchDesign(engine::TouchPhase::Began, 0, touch);
        frames(6);
        touch = touch + (scene->getPointByRowCol(0, 0) - scene->anchorPoint(scene->selectedPiece));
        stage.touchDesign(engine::TouchPhase::Moved, 0, touch);
    }
    void drop() { engine::Stage::shared().touchDesign(engine::TouchPhase::Ended, 0, touch); }

    LumoClassicSence* scene = nullptr;
    engine::Vec2 touch;
};

void BM_DropWithSixLineClear(benchmark::State& state) {
    BenchGame game;
    for (auto _ : state) {
        state.PauseTiming();
        game.liftBarOverSixLines();
        state.ResumeTiming();
        game.drop();
        state.PauseTiming();
        if (game.scene->lineCount != 6) state.SkipWithError("the drop did not clear six lines");
        BenchGame::frames(60);  // the clearing, the label and the test run out
        // A journal at its size cap records no more: a new game measures drops that do.
        if (!game.scene->journal().recording()) {
            game.scene->restart();
            BenchGame::frames(60);
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DropWithSixLineClear)->Unit(benchmark::kMicrosecond);

void BM_CheckGameOverNearlyFull(benchmark::State& state) {
    BenchGame game;
    // Free cells only on the diagonal: none of the three pieces fits anywhere, so every
    // cell is tried for each of them.
    game.setBoard([](int row, int col) { return row != col; });
    game.deal({6, 0}, {8, 0}, {4, 1});
    BenchGame::frames(30);
    for (auto _ : state) {
        game.scene->checkGameOver();
        state.PauseTiming();
        if (!game.scene->isBusy) state.SkipWithError("a piece fits");
        game.scene->stopActionsByTag(LumoBoardScene::kGameFlowActionTag);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CheckGameOverNearlyFull)->Unit(benchmark::kMicrosecond);

void BM_FrameDuringSixLineClear(benchmark::State& state) {
    BenchGame game;
    engine::DrawList picture;
    int framesLeft = 0;
    for (auto _ : state) {
        if (framesLeft == 0) {
            state.PauseTiming();
            BenchGame::frames(60);
            game.liftBarOverSixLines();
            game.drop();
            framesLeft = 30;  // the 55 explosions last 0.5 s
            state.ResumeTiming();
        }
        engine::Stage::shared().frame(kFrame);
        picture.clear();
        engine::Stage::shared().render(picture);
        --framesLeft;
    }
}
BENCHMARK(BM_FrameDuringSixLineClear)->Unit(benchmark::kMicrosecond);

}  // namespace
