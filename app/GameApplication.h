#pragma once
// The application object: launch sets up everything the scenes take for granted, then
// shows the main menu. Background stops the frame loop and pauses the music.
#include "engine/app.h"

class GameApplication : public engine::AppShell {
public:
    GameApplication() = default;
    ~GameApplication() override = default;

    engine::SurfaceAttributes surfaceAttributes() override;
    /// The launch sequence; always succeeds.
    bool launchFinished() override;
    void enteredBackground() override;
    void enteredForeground() override;

    /// Replaces the search paths with the game's asset folders.
    static void setResourceSearchPath();
    /// Shared animations, sprite frames, music, launch counters and banner, then the main menu.
    static void toMainMenuLayer();
};

/// The library's start-up entry: creates the GameApplication of the current game context
/// (core/GameContext.h), which owns it; a new one replaces and deletes the old.
GameApplication* lumoStartLibrary();
