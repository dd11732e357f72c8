#pragma once
// The real game in-process on the headless engine, driven the way a player would: a game
// scene opened directly (no menu), pieces dragged with touches onto cells that the scene's
// own fit test accepts, and frames of 1/60 s stepped until the game takes input again.
// Shared by the records fuzz target and the crash-kill victim.
#include <cstdlib>
#include <vector>

#include "app/GameApplication.h"
#include "board/LumoGameElement.h"
#include "core/GameContext.h"
#include "core/GameManage.h"
#include "engine/object.h"
#include "engine/stage.h"
#include "model/GameRandom.h"
#include "pieces/LumoPendingPoint.h"
#include "scenes/bomb/LumoBombSence.h"
#include "scenes/classic/LumoClassicSence.h"
#include "scenes/common/LumoBoardScene.h"

namespace headless {

inline constexpr float kFrameSeconds = 1.0f / 60.0f;
/// Frames between picking a piece up and moving it: the lift (0.06 s) is over by then.
inline constexpr int kLiftFrames = 6;
/// Far longer than anything a move sets off (its end-of-game test comes 0.4 or 0.8 s later):
/// input still locked after that means the game is over.
inline constexpr int kSettleLimitFrames = 10 * 60;

inline void stepFrames(int count) {
    for (int i = 0; i < count; ++i) engine::Stage::shared().frame(kFrameSeconds);
}

/// The launch sequence on a phone-sized view, then the game's random sequence fixed.
inline void launchGame(unsigned seed) {
    engine::Stage& stage = engine::Stage::shared();
    if (!stage.hasView()) stage.createView("headless", {1080.0f, 1920.0f}, 1.0f);
    lumoStartLibrary()->launchFinished();
    GameRandom::seed(seed);
}

/// A new scene of `Game` that replaces the running one; null when it failed to build.
template <class Game>
Game* openScene() {
    Game* game = Game::create();
    if (game == nullptr) return nullptr;
    engine::Scene* holder = engine::Scene::create();
    holder->addChild(game);
    engine::Stage::shared().runScene(holder);
    return game;
}

inline LumoClassicSence* openClassic() {
    return openScene<LumoClassicSence>();
}

inline LumoBombSence* openBomb() {
    return openScene<LumoBombSence>();
}

/// Steps until input is unlocked and no action of the scene (the end-of-game test among
/// them) is pending. False when that did not happen within the limit: the game is over.
inline bool settle(const LumoBoardScene& scene, int limitFrames = kSettleLimitFrames) {
    for (int i = 0; i < limitFrames; ++i) {
        if (!scene.isBusy && scene.runningActionCount() == 0) return true;
        stepFrames(1);
    }
    return !scene.isBusy && scene.runningActionCount() == 0;
}

struct Placement {
    int slot = 0;
    int row = 0;
    int col = 0;
};

/// Every placement the board's rules accept on the scene's board, tray left to right, cells
/// row by row.
template <class GameScene>
std::vector<Placement> placements(GameScene& scene) {
    std::vector<Placement> found;
    // The end-of-game test leaves the marks (and the look) of the last fit it found.
    scene.resetTipsTiles();
    const BoardCells& cells = scene.boardCells();
    for (std::size_t slot = 0; slot < scene.tray.size(); ++slot) {
        const BoardRules::Footprint piece = LumoBoardScene::footprintOf(*scene.tray[slot]);
        for (int row = 0; row < kBoardRows; ++row) {
            for (int col = 0; col < kBoardCols; ++col) {
                if (BoardRules::fitAt(cells, piece, row, col).fits)
                    found.push_back({static_cast<int>(slot), row, col});
            }
        }
    }
    return found;
}

/// Replaces the running scene with an empty one, so that every node of a game is freed.
inline void closeScenes() {
    engine::Stage::shared().runScene(engine::Scene::create());
    stepFrames(1);
}

/// Picks the piece of `p.slot` up, moves its anchor tile onto the cell and lets go: the
/// touches of a player, through the stage. 7 frames. False when the piece did not leave
/// the tray (the drop was refused).
inline bool dragOnto(LumoBoardScene& scene, const Placement& p) {
    if (p.slot < 0 || static_cast<std::size_t>(p.slot) >= scene.tray.size()) return false;
    const engine::Retained<LumoBoardScene> keepScene(&scene);
    const engine::Retained<LumoPendingPoint> piece(scene.tray[static_cast<std::size_t>(p.slot)]);
    engine::Stage& stage = engine::Stage::shared();
    const engine::Vec2 start = scene.toWorld(piece->touchRect.centre());
    stage.touchDesign(engine::TouchPhase::Began, 0, start);
    stepFrames(kLiftFrames);
    if (piece->anchorTile == nullptr) {
        stage.touchDesign(engine::TouchPhase::Ended, 0, start);
        return false;
    }
    const engine::Size2 tileSize = piece->anchorTile->contentSize();
    const engine::Vec2 anchor = piece->anchorTile->toWorld({tileSize.width * 0.5f, tileSize.height * 0.5f});
    const engine::Vec2 target = start + (scene.toWorld(scene.getPointByRowCol(p.row, p.col)) - anchor);
    stage.touchDesign(engine::TouchPhase::Moved, 0, target);
    stepFrames(1);
    stage.touchDesign(engine::TouchPhase::Ended, 0, target);
    for (const LumoPendingPoint* inTray : scene.tray) {
        if (inTray == piece.get()) return false;
    }
    return true;
}

}  // namespace headless
