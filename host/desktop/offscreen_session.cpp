/*
 * Runs the game against a surface in memory instead of a window. After a successful start, step
 * advances the stage and draw collects its commands in list_, lays the notices over them and
 * passes the list to replay, which paints the surface that save writes out. The engine, the
 * context, the renderer and the surface depend on each other, so both start and the destructor
 * handle them in a fixed order.
 */
#include "offscreen_session.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>

#include "core/GameConfig.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/stage.h"
#include "host_setup.h"
#include "notice_overlay.h"
#include "sdl_frame_renderer.h"

namespace lumo::desktop {

OffscreenSession::OffscreenSession() : libraries_(0) {}

OffscreenSession::~OffscreenSession() {
    frameRenderer_.reset();  // its textures belong to the renderer below
    engine_.reset();
    game_.reset();
    // The software renderer paints into the surface's pixels, so it goes before the surface.
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

bool OffscreenSession::start(const HostOptions& options, bool launch) {
    if (!libraries_.ok()) {
        engine::logError("cannot start: " + libraries_.error());
        return false;
    }
    // On a second start the old engine has to go first, or replacing game_ would destroy the
    // context beneath it.
    engine_.reset();
    game_ = std::make_unique<GameContext>();
    engine_ = startEngine(options);  // its audio stays silent

    const int width = static_cast<int>(std::lround(options.frame.width));
    const int height = static_cast<int>(std::lround(options.frame.height));
    // The software renderer's own texture format: blits onto it take SDL's fast paths.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = surface_ != nullptr ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    if (renderer_ == nullptr) {
        engine::logError(std::string("cannot make an offscreen surface: ") + SDL_GetError());
        return false;
    }
    frameRenderer_ = std::make_unique<SdlFrameRenderer>(renderer_);

    if (!launch) {
        engine::Stage::shared().createView(GameConfig::viewName, options.frame, 1.0f);
        return true;
    }
    startGameLibrary();
    return launchGame(options.frame, 1.0f);
}

void OffscreenSession::step(int frames) {
    if (!engine_) return;
    engine::Stage& stage = engine_->stage();
    for (int i = 0; i < frames && !stage.mainLoopEnded(); ++i) stage.frame(frameSeconds);
}

SDL_Surface* OffscreenSession::draw() {
    // With no view there is nothing to render: the caller gets the surface as it stands, which is
    // null before start has made one.
    if (!engine_ || !engine_->stage().hasView()) return surface_;
    list_.clear();
    engine_->stage().render(list_);
    // Updated before the overlay is drawn, so a save failure shows in this same frame.
    saveFailures_.update(engine_->settings());
    notice::drawOver(list_, engine_->stage().view().visibleSize());
    return replay(list_);
}

SDL_Surface* OffscreenSession::replay(const engine::DrawList& list) {
    // Unlike draw, this does not check for an engine or a view; the caller must have both.
    const engine::View& view = engine_->stage().view();
    frameRenderer_->draw(list, view.visibleSize(), view.visibleOrigin());
    // SDL may queue drawing commands; without the flush the surface could lack some of this frame.
    SDL_RenderFlush(renderer_);
    return surface_;
}

bool OffscreenSession::save(const std::string& pngFile) const {
    if (surface_ == nullptr || IMG_SavePNG(surface_, pngFile.c_str()) != 0) {
        engine::logError("cannot save '" + pngFile + "': " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace lumo::desktop
