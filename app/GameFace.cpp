#include "app/GameFace.h"

#include <algorithm>

#include "engine/stage.h"
#include "model/GameRecords.h"
#include "pieces/LumoPendingPoint.h"
#include "scenes/bomb/LumoBombSence.h"
#include "scenes/classic/LumoClassicSence.h"
#include "scenes/common/LumoBoardScene.h"
#include "ui/LumoMainMenuSence.h"
#include "ui/ModalDialog.h"

namespace GameFace {
namespace {

bool isGameLayer(const engine::Node& node) {
    return dynamic_cast<const LumoMainMenuSence*>(&node) != nullptr ||
           dynamic_cast<const LumoBoardScene*>(&node) != nullptr;
}

/// The menu or the game scene the running scene is made of; null during a fade.
engine::Node* gameLayer() {
    const engine::Stage& stage = engine::Stage::shared();
    if (stage.inTransition() || stage.runningScene() == nullptr) return nullptr;
    for (engine::Node* child : stage.runningScene()->children()) {
        if (isGameLayer(*child)) return child;
    }
    return nullptr;
}

LumoBoardScene* boardScene() {
    return dynamic_cast<LumoBoardScene*>(gameLayer());
}

// Dialogs are layers added to the game layer or to another dialog.
int countDialogs(const engine::Node& node) {
    int count = 0;
    for (const engine::Node* child : node.children()) {
        if (dynamic_cast<const ModalDialog*>(child) != nullptr) {
            count += 1 + countDialogs(*child);
        } else if (isGameLayer(*child)) {
            count += countDialogs(*child);
        }
    }
    return count;
}

LumoPendingPoint* pieceInSlot(const LumoBoardScene& scene, int slot) {
    const float left = scene.getPointByRowCol(0, 0).x - kCellSize * 0.5f;
    const float right = scene.getPointByRowCol(0, kBoardCols - 1).x + kCellSize * 0.5f;
    const float third = (right - left) / 3.0f;
    for (LumoPendingPoint* piece : scene.tray) {
        if (piece == nullptr || piece->parent() != &scene) continue;
        const int at = std::clamp(static_cast<int>((piece->touchRect.centre().x - left) / third), 0, 2);
        if (at == slot) return piece;
    }
    return nullptr;
}

}  // namespace

Screen screenShown() {
    const engine::Stage& stage = engine::Stage::shared();
    if (stage.inTransition()) return Screen::Transition;
    const engine::Node* layer = gameLayer();
    if (layer == nullptr) return Screen::None;
    if (dynamic_cast<const LumoMainMenuSence*>(layer) != nullptr) return Screen::MainMenu;
    if (dynamic_cast<const LumoClassicSence*>(layer) != nullptr) return Screen::Classic;
    if (dynamic_cast<const LumoBombSence*>(layer) != nullptr) return Screen::Bomb;
    return Screen::None;
}

int dialogsOpen() {
    const engine::Scene* scene = engine::Stage::shared().runningScene();
    return scene != nullptr ? countDialogs(*scene) : 0;
}

bool boardTakesPlay() {
    return boardScene() != nullptr && dialogsOpen() == 0;
}

engine::Node* boardLayer() {
    return boardScene();
}

engine::Vec2 cellPoint(int row, int col) {
    const LumoBoardScene* scene = boardScene();
    return scene != nullptr ? scene->getPointByRowCol(row, col) : engine::Vec2{};
}

std::optional<engine::Vec2> trayPiecePoint(int slot) {
    const LumoBoardScene* scene = boardScene();
    const LumoPendingPoint* piece = scene != nullptr ? pieceInSlot(*scene, slot) : nullptr;
    if (piece == nullptr) return std::nullopt;
    return scene->toWorld(piece->touchRect.centre());
}

std::optional<engine::Vec2> liftedAnchor(int slot) {
    const LumoBoardScene* scene = boardScene();
    const LumoPendingPoint* piece = scene != nullptr ? pieceInSlot(*scene, slot) : nullptr;
    if (piece == nullptr || piece->anchorTile == nullptr || scene->selectedPiece != piece)
        return std::nullopt;
    const engine::Size2 size = piece->anchorTile->contentSize();
    return piece->anchorTile->toWorld({size.width * 0.5f, size.height * 0.5f});
}

}  // namespace GameFace
