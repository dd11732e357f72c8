/*
 * Answers a host's questions about the running game by looking through the scene tree afresh on
 * each call, and keeps no state of its own. Queries start at the stage's running scene and go
 * through SceneSearch to the game layer; those about the board go on through boardScene() and, for
 * a tray slot, pieceInSlot(). During a fade gameLayer() gives null, so the board queries then fall
 * back to an empty answer such as null, nullopt, zero or false. Button presses are sent as stage
 * touches, while addPoints() sets the score directly.
 */
#include "app/GameFace.h"

#include <algorithm>

#include "app/SceneSearch.h"
#include "engine/stage.h"
#include "model/BoardRules.h"
#include "model/CheckedMath.h"
#include "model/GameRecords.h"
#include "pieces/LumoPendingPoint.h"
#include "scenes/bomb/LumoBombSence.h"
#include "scenes/classic/LumoClassicSence.h"
#include "scenes/common/LumoBoardScene.h"
#include "ui/LumoMainMenuSence.h"

namespace GameFace {
namespace {

/// The menu or the game scene the running scene is made of; null during a fade.
engine::Node* gameLayer() {
    const engine::Stage& stage = engine::Stage::shared();
    if (stage.inTransition() || stage.runningScene() == nullptr) return nullptr;
    return SceneSearch::gameLayer(*stage.runningScene());
}

LumoBoardScene* boardScene() {
    // A dynamic_cast of null gives null, so a fade, a missing scene and the main menu all reach
    // the callers as one case.
    return dynamic_cast<LumoBoardScene*>(gameLayer());
}

std::vector<const engine::Node*> openDialogs() {
    const engine::Scene* scene = engine::Stage::shared().runningScene();
    // No test for a fade here, unlike gameLayer(): callers that must not act during one check for
    // it themselves.
    return scene != nullptr ? SceneSearch::openDialogs(*scene) : std::vector<const engine::Node*>{};
}

LumoPendingPoint* pieceInSlot(const LumoBoardScene& scene, int slot) {
    // Cell points are centres, so half a cell is added on either side to reach the board's outer
    // edges.
    const float left = scene.getPointByRowCol(0, 0).x - kCellSize * 0.5f;
    const float right = scene.getPointByRowCol(0, kBoardCols - 1).x + kCellSize * 0.5f;
    const float third = (right - left) / 3.0f;
    for (LumoPendingPoint* piece : scene.tray) {
        // A tray entry may be null or may no longer hang in this scene; neither counts as standing
        // in a slot.
        if (piece == nullptr || piece->parent() != &scene) continue;
        // With left = 60 and a board 600 wide, a third is 200, and a piece centred at x = 350
        // gives 1.45, cut to slot 1. The clamp puts pieces beyond either edge into slot 0 or 2.
        const int at = std::clamp(static_cast<int>((piece->touchRect.centre().x - left) / third), 0, 2);
        if (at == slot) return piece;
    }
    return nullptr;
}

}  // namespace

Screen screenShown() {
    const engine::Stage& stage = engine::Stage::shared();
    // Tested before gameLayer(), whose null during a fade would otherwise come out as None.
    if (stage.inTransition()) return Screen::Transition;
    const engine::Node* layer = gameLayer();
    if (layer == nullptr) return Screen::None;
    if (dynamic_cast<const LumoMainMenuSence*>(layer) != nullptr) return Screen::MainMenu;
    if (dynamic_cast<const LumoClassicSence*>(layer) != nullptr) return Screen::Classic;
    if (dynamic_cast<const LumoBombSence*>(layer) != nullptr) return Screen::Bomb;
    return Screen::None;
}

int dialogsOpen() {
    return static_cast<int>(openDialogs().size());
}

const char* topDialogName() {
    const std::vector<const engine::Node*> dialogs = openDialogs();
    return dialogs.empty() ? nullptr : SceneSearch::gameClassName(*dialogs.back());
}

bool pressShownButton(const char* name) {
    engine::Stage& stage = engine::Stage::shared();
    if (stage.inTransition() || stage.runningScene() == nullptr) return false;
    const std::vector<const engine::Node*> dialogs = openDialogs();
    // With a dialog open only its own subtree is searched, so a button of the same name underneath
    // is never pressed.
    const engine::Node& root = dialogs.empty() ? *stage.runningScene() : *dialogs.back();
    const engine::ui::Widget* button = SceneSearch::topmostShownWidget(root, name);
    if (button == nullptr) return false;
    const engine::Vec2 at = SceneSearch::worldCentre(*button);
    // Both touches use a point worked out beforehand, and nothing after them reads the button or
    // the dialogs, which its handler may remove. True means that the touches were sent, not that
    // the button acted on them.
    stage.touchDesign(engine::TouchPhase::Began, 0, at);
    stage.touchDesign(engine::TouchPhase::Ended, 0, at);
    return true;
}

bool boardTakesPlay() {
    return boardScene() != nullptr && dialogsOpen() == 0;
}

engine::Node* boardLayer() {
    return boardScene();
}

engine::Vec2 cellPoint(int row, int col) {
    const LumoBoardScene* scene = boardScene();
    // The point alone does not tell whether a game scene was there; boardLayer() does.
    return scene != nullptr ? scene->getPointByRowCol(row, col) : engine::Vec2{};
}

std::optional<engine::Vec2> trayPiecePoint(int slot) {
    const LumoBoardScene* scene = boardScene();
    const LumoPendingPoint* piece = scene != nullptr ? pieceInSlot(*scene, slot) : nullptr;
    if (piece == nullptr) return std::nullopt;
    // touchRect is in the scene's coordinates, the same ones pieceInSlot() compares with cell
    // points, so the scene converts it.
    return scene->toWorld(piece->touchRect.centre());
}

std::optional<engine::Vec2> liftedAnchor(int slot) {
    const LumoBoardScene* scene = boardScene();
    const LumoPendingPoint* piece = scene != nullptr ? pieceInSlot(*scene, slot) : nullptr;
    // Having an anchor tile is not enough: only the scene's selected piece counts as lifted.
    if (piece == nullptr || piece->anchorTile == nullptr || scene->selectedPiece != piece)
        return std::nullopt;
    return SceneSearch::worldCentre(*piece->anchorTile);
}

std::vector<std::pair<int, int>> pieceCells(int slot) {
    const LumoBoardScene* scene = boardScene();
    const LumoPendingPoint* piece = scene != nullptr ? pieceInSlot(*scene, slot) : nullptr;
    std::vector<std::pair<int, int>> offsets;
    if (piece == nullptr || piece->shape == nullptr) return offsets;
    for (int r = 0; r < LumoPendingHead::kSize; ++r) {
        for (int c = 0; c < LumoPendingHead::kSize; ++c) {
            // Offsets can be negative: with the anchor at (1, 1), a tile at (0, 2) gives (-1, 1).
            if (piece->shape->hasTile(r, c)) offsets.emplace_back(r - piece->anchorRow, c - piece->anchorCol);
        }
    }
    return offsets;
}

std::optional<int> score() {
    const LumoBoardScene* scene = boardScene();
    if (scene == nullptr) return std::nullopt;
    return scene->score();
}

int linesOfLastMove() {
    const LumoBoardScene* scene = boardScene();
    return scene != nullptr ? scene->lineCount : 0;
}

std::optional<int> lowestBombCount() {
    const LumoBoardScene* scene = boardScene();
    std::optional<int> lowest;
    if (scene == nullptr) return lowest;
    for (const BoardCell& cell : scene->boardCells())
        if (cell.bomb && (!lowest || cell.bombCount < *lowest)) lowest = cell.bombCount;
    return lowest;
}

const engine::Node* topDialog() {
    const std::vector<const engine::Node*> dialogs = openDialogs();
    return dialogs.empty() ? nullptr : dialogs.back();
}

bool addPoints(int points) {
    LumoBoardScene* scene = boardScene();
    if (scene == nullptr) return false;
    // Saturating, so a score near the top of int stops there instead of overflowing.
    scene->setScore(checked::saturatingAdd(scene->score(), points));
    return true;
}

bool pieceFitsAt(int slot, int row, int col) {
    const LumoBoardScene* scene = boardScene();
    const LumoPendingPoint* piece = scene != nullptr ? pieceInSlot(*scene, slot) : nullptr;
    if (piece == nullptr) return false;
    // The game's own preview of this piece marks the cells; the test looks past it.
    BoardState state = scene->boardState();
    // Must come before fitAt(), which would otherwise be given cells that still carry the preview.
    state.clearMarks();
    return BoardRules::fitAt(state.cells, LumoBoardScene::footprintOf(*piece), row, col).fits;
}

}  // namespace GameFace
