#pragma once
// Replays the engine's draw lists on an SDL renderer (a window's or a software one on a
// surface). Design units (y up) become output pixels (y down) through the view's scale
// and the frame's fit in the output; everything outside the frame stays black.
#include <memory>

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
    /// Draws the list without showing it (offscreen targets read the pixels afterwards).
    void draw(const engine::DrawList& list, engine::Size2 designSize, engine::Vec2 visibleOrigin);

    /// The fit of the frame in the output used by the last draw.
    [[nodiscard]] const host::FrameFit& fit() const { return fit_; }

private:
    struct Mapping;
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
};

}  // namespace lumo::desktop
