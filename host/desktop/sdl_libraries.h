#pragma once
// SDL, SDL2_image and SDL2_ttf for the lifetime of one object.
#include <SDL_stdinc.h>

#include <string>

namespace lumo::desktop {

class SdlLibraries {
public:
    /// `sdlSubsystems` as for SDL_Init (0 is enough for offscreen drawing).
    explicit SdlLibraries(Uint32 sdlSubsystems);
    ~SdlLibraries();
    SdlLibraries(const SdlLibraries&) = delete;
    SdlLibraries& operator=(const SdlLibraries&) = delete;

    [[nodiscard]] bool ok() const { return error_.empty(); }
    [[nodiscard]] const std::string& error() const { return error_; }

private:
    std::string error_;
    bool sdl_ = false;
    bool image_ = false;
    bool ttf_ = false;
};

/// The click that focuses the window also reaches the game (SdlLibraries does this).
void letFocusingClicksThrough();

}  // namespace lumo::desktop
