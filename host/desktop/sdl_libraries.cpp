#include "sdl_libraries.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

namespace lumo::desktop {

SdlLibraries::SdlLibraries(Uint32 sdlSubsystems) {
    if (SDL_Init(sdlSubsystems) != 0) {
        error_ = std::string("SDL: ") + SDL_GetError();
        return;
    }
    sdl_ = true;
    const int formats = IMG_INIT_PNG | IMG_INIT_JPG;
    if ((IMG_Init(formats) & formats) != formats) {
        error_ = std::string("SDL2_image: ") + IMG_GetError();
        return;
    }
    image_ = true;
    if (TTF_Init() != 0) {
        error_ = std::string("SDL2_ttf: ") + TTF_GetError();
        return;
    }
    ttf_ = true;
    // Smooth scaling for zoomed windows and scaled sprites.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    letFocusingClicksThrough();
}

void letFocusingClicksThrough() {
    // Else SDL drops a click that comes within a few ms of the window taking the focus, which
    // is every click a window manager turns into "focus this window": the player's first tap
    // after switching back would do nothing. Finger events are never dropped this way.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
}

SdlLibraries::~SdlLibraries() {
    if (ttf_) TTF_Quit();
    if (image_) IMG_Quit();
    if (sdl_) SDL_Quit();
}

}  // namespace lumo::desktop
