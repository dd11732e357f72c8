#pragma once
// The game without a window: launched at zoom 1, stepped at 1/60 s, drawn by SDL's
// software renderer onto a surface of the frame's size. Sound is silent.
#include <memory>
#include <string>

#include "command_line.h"
#include "core/GameContext.h"
#include "engine/context.h"
#include "engine/draw_list.h"
#include "save_notice.h"
#include "sdl_libraries.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace lumo::desktop {

class SdlFrameRenderer;

class OffscreenSession {
public:
    static constexpr float frameSeconds = 1.0f / 60.0f;

    OffscreenSession();
    ~OffscreenSession();
    OffscreenSession(const OffscreenSession&) = delete;
    OffscreenSession& operator=(const OffscreenSession&) = delete;

    /// Sets up the services and a view of `options.frame`, and launches the game unless
    /// `launch` is false (a scenario then launches it). False (logged) on failure.
    bool start(const HostOptions& options, bool launch = true);
    /// Advances `frames` frames; stops early once the game ends its main loop.
    void step(int frames);
    /// Draws the current frame; the surface (frame-sized, ARGB8888) stays valid until the next draw.
    SDL_Surface* draw();
    /// Draws `list` as the current frame (the surface as for draw).
    SDL_Surface* replay(const engine::DrawList& list);
    /// Saves the last drawn frame as PNG.
    bool save(const std::string& pngFile) const;

private:
    SdlLibraries libraries_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<SdlFrameRenderer> frameRenderer_;
    engine::DrawList list_;
    std::unique_ptr<GameContext> game_;  // made before the engine, gone after it
    std::unique_ptr<engine::EngineContext> engine_;
    SaveFailureNotice saveFailures_;
};

}  // namespace lumo::desktop
