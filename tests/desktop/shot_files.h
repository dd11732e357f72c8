#pragma once
// Frames that tests draw, saved as PNG for a person to look at when LUMO_TEST_SHOTS names
// a directory; nothing is written otherwise.
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game_frame_fixture.h"

namespace lumo::desktop::testing {

inline void keepShot(const Shot& shot, const std::string& name) {
    const char* dir = std::getenv("LUMO_TEST_SHOTS");
    if (dir == nullptr || *dir == '\0') return;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    IMG_SavePNG(shot.surface(), (std::filesystem::path(dir) / (name + ".png")).c_str());
}

}  // namespace lumo::desktop::testing
