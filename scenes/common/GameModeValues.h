#pragma once
// What the two game modes differ in that is only a value; each mode's scene has one table
// of them (LumoClassicSence.cpp, LumoBombSence.cpp). What differs in behaviour stays a
// virtual function of LumoBoardScene.
#include <cstdint>

#include "model/GameJournal.h"
#include "model/GameRecords.h"

struct GameModeValues {
    /// Scale of a piece born into the right slot after a placement.
    float bornPieceScale;
    /// How far the back button is lifted.
    float backButtonLift;
    /// The setting that remembers the continue offer of the game in progress.
    const char* continueOfferKey;
    /// The mode's best score in the saved record "data".
    std::int32_t PlayerData::*bestScore;
    /// Raises the mode's best score to a final score that is higher, and saves it.
    void (*raiseBestScore)(int finalScore);
    /// The id of the touch dragging a piece in this mode (-1: none), the game context's.
    int& (*activeTouchId)();
    /// The mode's game journal, and the settings that keep the journal of the game in
    /// progress and that of the best finished game.
    GameJournal::Mode journalMode;
    const char* journalKey;
    const char* bestJournalKey;
};
