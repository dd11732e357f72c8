#pragma once
// The start-up steps every mode of `lumo` shares, and the matching shut-down.
#include "command_line.h"
#include "engine/app.h"

namespace lumo::desktop {

/// Logging, the assets root, the settings file (unless a scenario runs) and the Java side.
void installServices(const HostOptions& options);
/// Loads the game: creates its application object and asks it for the surface it wants.
engine::SurfaceAttributes startGameLibrary();
/// Creates the engine's view and runs the game's launch. False when launch failed.
bool launchGame(engine::Size2 frame, float zoom);
/// Drops the scenes and every backend, so nothing outlives the libraries they use.
void shutDownEngine();

}  // namespace lumo::desktop
