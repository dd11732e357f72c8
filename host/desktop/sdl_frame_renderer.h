#pragma once
// Replays the engine's draw lists on an SDL renderer (a window's or a software one on a
// surface). Design units (y up) become output pixels (y down) through the view's scale
// and the frame's fit in the output; everything outside the frame stays black.
#include <SDL_rect.h>

#include <memory>
#include <optional>

#include "engine/draw_list.h"
#include "frame_fit.h"
#include "image_textures.h"
#include "prefix_snapshot.h"
#include "text_textures.h"
#include "transformed_images.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace lumo::desktop {

class SdlFrameRenderer final {
public:
    /// `target` is not owned and must outlive this object.
    explicit SdlFrameRenderer(SDL_Renderer* target);
    ~SdlFrameRenderer();
    SdlFrameRenderer(const SdlFrameRenderer&) = delete;
    SdlFrameRenderer& operator=(const SdlFrameRenderer&) = delete;

    /// Draws the list and shows it.
    void present(const engine::DrawList& list, engine::Size2 designSize, engine::Vec2 visibleOrigin);
    /// Draws the list and shows it, given `changes`: how it differs from the list this
    /// renderer drew last (null: unknown). Where the renderer draws straight into its window
    /// (SDL's software renderer does) and the changed commands cover a small area, such as
    /// a counting label's, only that area is drawn and sent to the window. True when it was.
    bool presentChanges(const engine::DrawList& list, const engine::FrameChanges* changes,
                        engine::Size2 designSize, engine::Vec2 visibleOrigin);
    /// Draws the list without showing it (offscreen targets read the pixels afterwards);
    /// with `within`, only there (the rest of the output stays as it was). `steady`, when
    /// known: how many of its first commands are those of the list drawn last.
    void draw(const engine::DrawList& list, engine::Size2 designSize, engine::Vec2 visibleOrigin,
              const SDL_Rect* within = nullptr, std::optional<std::size_t> steady = std::nullopt);
    /// The output rectangle the command covers; empty when it draws nothing.
    [[nodiscard]] SDL_Rect coverage(const engine::DrawCommand& c, engine::Size2 designSize,
                                    engine::Vec2 visibleOrigin);

    /// Frees what only speeds up the next frames (the window-sized picture of a frame's steady
    /// start, the scaled and turned copies of pictures) and the pictures `onScreen` does not
    /// show: for a window that stays still.
    void dropSpeedCaches(const engine::DrawList& onScreen);
    /// Pictures held decoded.
    [[nodiscard]] std::size_t picturesHeld() const { return images_.loaded(); }

    /// The fit of the frame in the output used by the last draw.
    [[nodiscard]] const host::FrameFit& fit() const { return fit_; }

private:
    struct Mapping;
    [[nodiscard]] Mapping mapping(engine::Size2 designSize, engine::Vec2 visibleOrigin, int outputWidth,
                                  int outputHeight);
    [[nodiscard]] SDL_Rect coverage(const engine::DrawCommand& c, const Mapping& m);
    /// The text's glyphs and where they land; null when it draws nothing.
    const TextTextures::Line* textCorners(const engine::DrawCommand& c, const Mapping& m,
                                          SDL_FPoint (&corners)[4]);
    /// Everything besides the list that decides where its commands land.
    struct Placement {
        int outputWidth = 0, outputHeight = 0;
        float designWidth = 0, designHeight = 0, originX = 0, originY = 0, frameWidth = 0, frameHeight = 0;
        bool operator==(const Placement&) const = default;
    };
    [[nodiscard]] Placement currentPlacement(engine::Size2 designSize, engine::Vec2 visibleOrigin) const;
    void clear();
    void drawCommand(const engine::DrawCommand& c, const Mapping& m);
    void drawImage(const engine::DrawCommand& c, const Mapping& m);
    void drawFill(const engine::DrawCommand& c, const Mapping& m);
    void drawText(const engine::DrawCommand& c, const Mapping& m);

    SDL_Renderer* target_;
    ImageTextures images_;
    TextTextures texts_;
    std::unique_ptr<TransformedImages> transformed_;  ///< software renderers only
    std::unique_ptr<PrefixSnapshot> snapshot_;        ///< software renderers with target textures
    SDL_Texture* white_ = nullptr;
    host::FrameFit fit_;
    Placement lastPlacement_;  // of the last frame drawn
    const engine::DrawList* lastList_ = nullptr;
};

}  // namespace lumo::desktop
