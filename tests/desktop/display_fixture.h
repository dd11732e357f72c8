/*
 * Lets tests draw an engine draw list in memory and read back the resulting pixels. DisplayTest
 * sets up the shared engine view, then a surface, an SDL software renderer on it and an
 * SdlFrameRenderer on top. A test calls draw(), reads colours with pixel() and compares them
 * through near(); useOutput() swaps in an output of another size and discards what was drawn
 * before.
 */
#pragma once
// A software renderer drawing onto a surface, and an engine view to map design units.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/stage.h"
#include "sdl_frame_renderer.h"
#include "sdl_libraries.h"

namespace lumo::desktop::testing {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

inline Rgb pixelAt(SDL_Surface* surface, int x, int y) {
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_LockSurface(surface);
    // Rows are pitch bytes apart, which can be more than width times pixel size.
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    Uint32 value = 0;
    // Copies four bytes whatever the format, so the surface must have 32-bit pixels; x and y are
    // not checked against its size.
    std::memcpy(&value, row + x * surface->format->BytesPerPixel, sizeof value);
    SDL_UnlockSurface(surface);
    SDL_GetRGBA(value, surface->format, &r, &g, &b, &a);
    return {r, g, b};
}

// The tolerance applies to each channel separately and is inclusive: with 6, a red of 106 matches
// 100 but 107 does not.
inline ::testing::AssertionResult near(Rgb actual, Rgb expected, int tolerance) {
    const bool ok = std::abs(actual.r - expected.r) <= tolerance &&
                    std::abs(actual.g - expected.g) <= tolerance &&
                    std::abs(actual.b - expected.b) <= tolerance;
    if (ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.r << ", " << actual.g << ", " << actual.b << "), wanted (" << expected.r
           << ", " << expected.g << ", " << expected.b << ") within " << tolerance;
}

/// A fresh directory under the system's temporary one, removed afterwards.
class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "lumo-desktop-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, ec);
    }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// A frame of 360x640 pixels showing a 720x1280 design (half a pixel per unit), drawn
/// into an output of the size asked for.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(libraries_.ok()) << libraries_.error();
        engine::Stage::shared()
            .createView("test", {360, 640}, 1.0f)
            .setDesignResolution(720, 1280, engine::FitPolicy::FixedHeight);
        useOutput(360, 640);
    }
    void TearDown() override {
        // Goes from the top layer down, since each layer uses the one below. The null checks
        // matter because TearDown also runs when the assertion in SetUp has stopped it early.
        renderer_.reset();
        if (sdlRenderer_ != nullptr) SDL_DestroyRenderer(sdlRenderer_);
        if (surface_ != nullptr) SDL_FreeSurface(surface_);
    }

    void useOutput(int width, int height) {
        renderer_.reset();
        if (sdlRenderer_ != nullptr) SDL_DestroyRenderer(sdlRenderer_);
        if (surface_ != nullptr) SDL_FreeSurface(surface_);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
        renderer_ = std::make_unique<SdlFrameRenderer>(sdlRenderer_);
    }

    void draw(const engine::DrawList& list) {
        const engine::View& view = engine::Stage::shared().view();
        renderer_->draw(list, view.visibleSize(), view.visibleOrigin());
        // SDL may queue render commands; without the flush, pixel() could read the surface before
        // they are carried out.
        SDL_RenderFlush(sdlRenderer_);
    }

    Rgb pixel(int x, int y) const { return pixelAt(surface_, x, y); }

    // Declared first, so it is constructed before the renderer members and destroyed after them.
    SdlLibraries libraries_{0};
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlFrameRenderer> renderer_;
};

}  // namespace lumo::desktop::testing
