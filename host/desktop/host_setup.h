#pragma once
// The start-up steps every mode of `lumo` shares.
#include <memory>

#include "command_line.h"
#include "engine/app.h"
#include "engine/context.h"

namespace lumo::desktop {

/// Makes the engine context with the desktop's logging, assets root, settings file (unless
/// a scenario runs) and Java side. Destroying it shuts the engine down, before the
/// libraries its backends use are closed.
std::unique_ptr<engine::EngineContext> startEngine(const HostOptions& options);
/// The window's Java side: its VM starts on a thread of its own (host/jni/desktop_java.h).
/// Without one (--no-java, no jar) the Java-less side.
void installJavaSide(const HostOptions& options);
/// Loads the game: creates its application object and asks it for the surface it wants.
engine::SurfaceAttributes startGameLibrary();
/// Creates the engine's view, unless one was made already, and runs the game's launch.
/// False when launch failed.
bool launchGame(engine::Size2 frame, float zoom);
/// Creates the engine's view before the launch, so that a host can draw into it first.
void createGameView(engine::Size2 frame, float zoom);

}  // namespace lumo::desktop
