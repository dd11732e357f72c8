#pragma once
// The process environment record: how launch, the scenes, the game manager and the
// continue offer find the shape catalogue and the game scene that exists now.

#include "core/GameSceneControl.h"

class PendingTileManager;

struct GameEnv {
    void* unused = nullptr;
    /// Created and filled at launch, lives for the process; pieces keep pointers into it.
    PendingTileManager* tileManager = nullptr;
    /// Set by the Classic scene's constructor, cleared by its destructor.
    GameSceneControl* classicScene = nullptr;
    /// Set by the Bomb scene's constructor, cleared by its destructor.
    GameSceneControl* bombScene = nullptr;
};

extern GameEnv gEnvObj;
/// Points at `gEnvObj` from the start.
extern GameEnv* const gEnv;

/// Ends the game in the game scene that exists now: the Classic one, then the Bomb one.
void showGameOverInExistingScenes();

/// For tests: deletes the catalogue and forgets both scenes. No piece node may still
/// refer to the catalogue (reset the stage first).
void resetGameEnv();
