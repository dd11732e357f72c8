#pragma once
// The process environment record: how launch, the scenes, the game manager and the
// continue offer find the shape catalogue and the game scene that exists now.

class PendingTileManager;
class LumoClassicSence;
class LumoBombSence;

struct GameEnv {
    void* unused = nullptr;
    /// Created and filled at launch, lives for the process; pieces keep pointers into it.
    PendingTileManager* tileManager = nullptr;
    /// Set by the Classic scene's constructor, cleared by its destructor.
    LumoClassicSence* classicScene = nullptr;
    /// Set by the Bomb scene's constructor, cleared by its destructor.
    LumoBombSence* bombScene = nullptr;
};

extern GameEnv gEnvObj;
/// Points at `gEnvObj` from the start.
extern GameEnv* const gEnv;

/// For tests: deletes the catalogue and forgets both scenes. No piece node may still
/// refer to the catalogue (reset the stage first).
void resetGameEnv();
