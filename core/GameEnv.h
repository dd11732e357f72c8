#pragma once
// The environment record: how launch, the scenes, the game manager and the continue offer
// find the shape catalogue and the game scene that exists now. The game context owns it.

#include "core/GameSceneControl.h"

class PendingTileManager;

struct GameEnv {
    void* unused = nullptr;
    /// Created and filled at launch, lives as long as the game context (which deletes it);
    /// pieces keep pointers into it.
    PendingTileManager* tileManager = nullptr;
    /// Set by the Classic scene's constructor, cleared by its destructor.
    GameSceneControl* classicScene = nullptr;
    /// Set by the Bomb scene's constructor, cleared by its destructor.
    GameSceneControl* bombScene = nullptr;
};

/// The current game context's record (core/GameContext.h).
GameEnv& gEnvObj();

/// Ends the game in the game scene that exists now: the Classic one, then the Bomb one.
void showGameOverInExistingScenes();
