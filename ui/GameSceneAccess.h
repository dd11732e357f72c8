#pragma once
// How the menu and the dialogs reach the game scenes. The Bomb scene's half is kept in
// BombSceneAccess.cpp so that it changes in one place.
#include "engine/node.h"
#include "engine/sprite.h"

class LumoBombSence;

namespace GameSceneAccess {

/// A new Classic / Bomb scene layer, or null when it cannot be created.
engine::Layer* createClassicScene();
engine::Layer* createBombScene();

/// Starts a new game on `sceneLayer`, the game scene a dialog was added to; `bombMode`
/// (GameManage::bBombLayer) names its type. Anything else is logged and left alone.
void restartScene(engine::Node* sceneLayer, bool bombMode);

/// Ends the game in the game scene that exists now: the Classic one, then the Bomb one.
void showGameOverInExistingScenes();

// The Bomb halves of the above.
void restartBombScene(engine::Node* sceneLayer);
void showBombGameOver(LumoBombSence* scene);

}  // namespace GameSceneAccess
