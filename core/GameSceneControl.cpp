/*
 * Cross-casts a node to the game-scene interface; null stays null.
 */
#include "core/GameSceneControl.h"

#include "engine/node.h"

GameSceneControl* GameSceneControl::of(engine::Node* node) {
    return dynamic_cast<GameSceneControl*>(node);
}
