#include "sdl_frame_renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "changed_frames.h"
#include "engine/stage.h"

namespace lumo::desktop {

// Design units to output pixels.
struct SdlFrameRenderer::Mapping {
    float scale = 1.0f;   // output pixels per design unit
    float left = 0.0f;    // output x of the visible origin
    float bottom = 0.0f;  // output y of the visible origin
    engine::Vec2 origin;

    [[nodiscard]] SDL_FPoint toOutput(engine::Vec2 design) const {
        return {left + (design.x - origin.x) * scale, bottom - (design.y - origin.y) * scale};
    }
};

namespace {

// Glyph textures beyond this size are not worth their memory.
constexpr int maxTextPixels = 512;

/// A box in a command's local units, y up, and what covers it.
struct Box {
    float x0, y0, x1, y1;
};
struct Look {
    SDL_Texture* texture = nullptr;  // null: a solid fill
    SDL_Rect source{};               // texture pixels, top-left origin
    int textureWidth = 1, textureHeight = 1;
    engine::Colour colour;
    bool opaque = false;  // a texture without alpha
};

bool finite(SDL_FPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Boxes that stay axis-aligned become copies and filled rectangles: they are exact, and
// SDL's software triangle filler mis-samples and can even crash on large textured quads.
void drawUpright(SDL_Renderer* target, const Look& look, SDL_FPoint a, SDL_FPoint b) {
    const SDL_FRect dst{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    const engine::Colour c = look.colour;
    if (look.texture == nullptr) {
        // An opaque fill is a plain fill; blending it would cost the software renderer dearly.
        SDL_SetRenderDrawBlendMode(target, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(target, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(target, &dst);
        return;
    }
    // `a` is the box's lower-left corner: normally left of and below (a larger row than) `b`.
    int flip = SDL_FLIP_NONE;
    if (b.x < a.x) flip |= SDL_FLIP_HORIZONTAL;
    if (b.y > a.y) flip |= SDL_FLIP_VERTICAL;
    SDL_SetTextureColorMod(look.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(look.texture, c.a);
    if (flip == SDL_FLIP_NONE) {
        SDL_RenderCopyF(target, look.texture, &look.source, &dst);
    } else {
        SDL_RenderCopyExF(target, look.texture, &look.source, &dst, 0.0, nullptr,
                          static_cast<SDL_RendererFlip>(flip));
    }
}

/// Sheared boxes (no node makes them today) go to SDL as two triangles.
void drawSheared(SDL_Renderer* target, const Look& look, const SDL_FPoint (&corners)[4]) {
    const float w = static_cast<float>(look.textureWidth);
    const float h = static_cast<float>(look.textureHeight);
    const float u0 = static_cast<float>(look.source.x) / w;
    const float v0 = static_cast<float>(look.source.y) / h;
    const float u1 = static_cast<float>(look.source.x + look.source.w) / w;
    const float v1 = static_cast<float>(look.source.y + look.source.h) / h;
    // Local y grows upwards and texture v downwards: the box's bottom takes the image's bottom.
    const SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    const SDL_Color colour{look.colour.r, look.colour.g, look.colour.b, look.colour.a};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {corners[i], colour, uv[i]};
    // The vertices carry the colour here.
    SDL_SetTextureColorMod(look.texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(look.texture, 255);
    constexpr int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(target, look.texture, v, 4, indices, 6);
}

/// A box turned by the transform (never sheared) is a rotated copy. SDL's own triangles are
/// not used for it: the software renderer mistakes a quarter-turned quad for an upright one.
void drawTurned(SDL_Renderer* target, const Look& look, const SDL_FPoint (&corners)[4]) {
    const SDL_FPoint ex{corners[1].x - corners[0].x, corners[1].y - corners[0].y};  // local x axis
    const SDL_FPoint ey{corners[3].x - corners[0].x, corners[3].y - corners[0].y};  // local y axis
    const float w = std::hypot(ex.x, ex.y);
    const float h = std::hypot(ey.x, ey.y);
    if (w <= 0.0f || h <= 0.0f) return;
    if (std::fabs(ex.x * ey.x + ex.y * ey.y) > 1e-3f * w * h) {
        drawSheared(target, look, corners);
        return;
    }
    // Output rows grow downwards, so SDL's clockwise angle is the x axis's direction, and an
    // unmirrored box has its local y axis turning anticlockwise from its x axis.
    const double angle = std::atan2(ex.y, ex.x) * 180.0 / M_PI;
    const bool mirrored = ex.x * ey.y - ex.y * ey.x > 0.0f;
    const SDL_FRect dst{corners[0].x + (ex.x + ey.x - w) * 0.5f, corners[0].y + (ex.y + ey.y - h) * 0.5f, w,
                        h};
    const engine::Colour c = look.colour;
    SDL_SetTextureColorMod(look.texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(look.texture, c.a);
    SDL_RenderCopyExF(target, look.texture, &look.source, &dst, angle, nullptr,
                      mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE);
}

/// The box's corners on the output (lower-left, lower-right, upper-right, upper-left). False
/// when a transform makes one non-finite (a collapsed node): SDL must never see such points.
bool outputCorners(const Box& box, const engine::Affine& world, const auto& mapping,
                   SDL_FPoint (&corners)[4]) {
    const engine::Vec2 local[4] = {{box.x0, box.y0}, {box.x1, box.y0}, {box.x1, box.y1}, {box.x0, box.y1}};
    for (int i = 0; i < 4; ++i) {
        corners[i] = mapping.toOutput(world.apply(local[i]));
        if (!finite(corners[i])) return false;
    }
    return true;
}

void drawCorners(SDL_Renderer* target, const Look& look, const SDL_FPoint (&corners)[4],
                 const engine::Affine& world) {
    if (look.texture != nullptr) {
        // Blending an opaque picture costs the software renderer many times a plain copy.
        const bool blend = !look.opaque || look.colour.a != 255;
        SDL_SetTextureBlendMode(look.texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    }
    if (world.b == 0.0f && world.c == 0.0f) {
        drawUpright(target, look, corners[0], corners[2]);
    } else {
        drawTurned(target, look, corners);
    }
}

/// An untinted picture that lands upright, unmirrored and at its own size: SDL's plain
/// copy is as fast as it gets.
bool isPlainCopy(const Look& look, const SDL_FPoint (&corners)[4], const engine::Affine& world) {
    const engine::Colour c = look.colour;
    if (world.b != 0.0f || world.c != 0.0f || c.r != 255 || c.g != 255 || c.b != 255 || c.a != 255)
        return false;
    const float width = corners[1].x - corners[0].x;
    const float height = corners[0].y - corners[3].y;  // rows grow downwards
    return std::fabs(width - static_cast<float>(look.source.w)) < 0.01f &&
           std::fabs(height - static_cast<float>(look.source.h)) < 0.01f;
}

}  // namespace

namespace {

bool isSoftware(SDL_Renderer* target) {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(target, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

// The software renderer's copies of turned and scaled pieces read the pictures' pixels.
SdlFrameRenderer::SdlFrameRenderer(SDL_Renderer* target)
    : target_(target), images_(target, isSoftware(target)), texts_(target) {
    SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_BLEND);
    // A graphics card scales and turns for free; only the software renderer needs the copies.
    SDL_RendererInfo info{};
    if (isSoftware(target_) && SDL_GetRendererInfo(target_, &info) == 0) {
        transformed_ = std::make_unique<TransformedImages>(target_);
        if ((info.flags & SDL_RENDERER_TARGETTEXTURE) != 0)
            snapshot_ = std::make_unique<PrefixSnapshot>(target_);
    }
    // Turned fills are drawn as a tinted copy of one white pixel.
    white_ = SDL_CreateTexture(target_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    const Uint32 pixel = 0xffffffffu;
    if (white_ != nullptr) SDL_UpdateTexture(white_, nullptr, &pixel, sizeof pixel);
}

SdlFrameRenderer::~SdlFrameRenderer() {
    if (white_ != nullptr) SDL_DestroyTexture(white_);
}

void SdlFrameRenderer::dropSpeedCaches(const engine::DrawList& onScreen) {
    if (snapshot_) snapshot_->release();
    // The copies are keyed by their pictures' pixels, which go next.
    if (transformed_) transformed_->clear();
    std::unordered_set<std::string> shown;
    for (const engine::DrawCommand& c : onScreen.commands) {
        // A faded-out picture draws nothing; it is decoded again if it comes back.
        if (c.kind == engine::DrawKind::Image && c.colour.a > 0) shown.insert(c.image);
    }
    images_.keepOnly(shown);
}

void SdlFrameRenderer::present(const engine::DrawList& list, engine::Size2 designSize,
                               engine::Vec2 visibleOrigin) {
    draw(list, designSize, visibleOrigin);
    SDL_RenderPresent(target_);
}

SdlFrameRenderer::Mapping SdlFrameRenderer::mapping(engine::Size2 designSize, engine::Vec2 visibleOrigin,
                                                    int outputWidth, int outputHeight) {
    const engine::View& view = engine::Stage::shared().view();
    fit_ = host::fitFrame(view.frameSize(), outputWidth, outputHeight);
    Mapping m;
    m.scale = view.pixelsPerUnit() * fit_.zoom;
    m.left = fit_.offsetX;
    m.bottom = fit_.offsetY + designSize.height * m.scale;
    m.origin = visibleOrigin;
    return m;
}

void SdlFrameRenderer::draw(const engine::DrawList& list, engine::Size2 designSize,
                            engine::Vec2 visibleOrigin, const SDL_Rect* within,
                            std::optional<std::size_t> steady) {
    SDL_RenderSetClipRect(target_, within);
    lastPlacement_ = currentPlacement(designSize, visibleOrigin);
    lastList_ = nullptr;
    if (!engine::Stage::shared().hasView()) {
        clear();
        return;
    }
    lastList_ = &list;

    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(target_, &outputWidth, &outputHeight);
    const Mapping m = mapping(designSize, visibleOrigin, outputWidth, outputHeight);
    const engine::Size2 frame = engine::Stage::shared().view().frameSize();
    // The copies are keyed by their pictures' pixels, which a new scale frees.
    if (images_.setDrawScale(m.scale) && transformed_) transformed_->clear();

    // Everything outside the frame stays black.
    const SDL_Rect frameRect{static_cast<int>(std::lround(fit_.offsetX)),
                             static_cast<int>(std::lround(fit_.offsetY)),
                             static_cast<int>(std::lround(frame.width * fit_.zoom)),
                             static_cast<int>(std::lround(frame.height * fit_.zoom))};
    SDL_Rect clip = frameRect;
    if (within != nullptr && !SDL_IntersectRect(&frameRect, within, &clip)) clip = {0, 0, 0, 0};
    auto drawRange = [&](std::size_t first, std::size_t last) {
        for (std::size_t i = first; i < last; ++i) drawCommand(list.commands[i], m);
    };

    std::size_t first = 0;
    if (snapshot_) {
        const PrefixSnapshot::Placement placement{outputWidth, outputHeight, m.scale,    m.left,
                                                  m.bottom,    m.origin.x,   m.origin.y, frameRect};
        first = snapshot_->cover(list, placement, drawRange, within, steady);
    }
    if (first == 0) {
        if (within == nullptr) {
            clear();
        } else {
            // A clear would ignore the clip: the area alone is made black.
            SDL_RenderSetClipRect(target_, nullptr);
            SDL_SetRenderDrawBlendMode(target_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(target_, 0, 0, 0, 255);
            SDL_RenderFillRect(target_, within);
        }
    }
    SDL_RenderSetClipRect(target_, &clip);
    if (clip.w > 0 && clip.h > 0) {
        if (within == nullptr) {
            drawRange(first, list.commands.size());
        } else {
            // Most of a frame lies outside a changed area: those commands are not even queued.
            for (std::size_t i = first; i < list.commands.size(); ++i) {
                const SDL_Rect r = coverage(list.commands[i], m);
                if (SDL_HasIntersection(&r, &clip) == SDL_TRUE) drawCommand(list.commands[i], m);
            }
        }
    }
    SDL_RenderSetClipRect(target_, nullptr);
    // Only a whole frame tells which scaled copies are no longer shown.
    if (transformed_ && within == nullptr) transformed_->endFrame();
}

SdlFrameRenderer::Placement SdlFrameRenderer::currentPlacement(engine::Size2 designSize,
                                                               engine::Vec2 visibleOrigin) const {
    Placement p;
    SDL_GetRendererOutputSize(target_, &p.outputWidth, &p.outputHeight);
    p.designWidth = designSize.width;
    p.designHeight = designSize.height;
    p.originX = visibleOrigin.x;
    p.originY = visibleOrigin.y;
    if (engine::Stage::shared().hasView()) {
        const engine::Size2 frame = engine::Stage::shared().view().frameSize();
        p.frameWidth = frame.width;
        p.frameHeight = frame.height;
    }
    return p;
}

bool SdlFrameRenderer::presentChanges(const engine::DrawList& list, const engine::FrameChanges* changes,
                                      engine::Size2 designSize, engine::Vec2 visibleOrigin) {
    SDL_Window* window = SDL_RenderGetWindow(target_);
    const bool drawsIntoWindow =
        window != nullptr && transformed_ != nullptr && SDL_GetRenderTarget(target_) == nullptr;
    // The changes tell about the list drawn last: this list, as it was then.
    const bool known = changes != nullptr && !changes->whole && lastList_ == &list;
    if (!drawsIntoWindow || !known || !engine::Stage::shared().hasView() ||
        !(lastPlacement_ == currentPlacement(designSize, visibleOrigin))) {
        present(list, designSize, visibleOrigin);
        return false;
    }
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(target_, &outputWidth, &outputHeight);
    const Mapping m = mapping(designSize, visibleOrigin, outputWidth, outputHeight);
    SDL_Rect changed{0, 0, 0, 0};
    auto add = [&changed](const SDL_Rect& r) {
        if (r.w <= 0 || r.h <= 0) return;
        if (changed.w <= 0) {
            changed = r;
        } else {
            SDL_UnionRect(&changed, &r, &changed);
        }
    };
    for (const engine::DrawCommand& c : changes->gone) add(coverage(c, m));
    for (const engine::FrameChanges::Range& range : changes->fresh) {
        for (std::size_t i = range.first; i < range.first + range.count && i < list.commands.size(); ++i)
            add(coverage(list.commands[i], m));
    }
    const SDL_Rect output{0, 0, outputWidth, outputHeight};
    if (changed.w > 0 && !SDL_IntersectRect(&changed, &output, &changed)) changed = {0, 0, 0, 0};
    // Past a quarter of the window a whole frame costs about the same.
    if (static_cast<long>(changed.w) * changed.h * 4 > static_cast<long>(outputWidth) * outputHeight) {
        draw(list, designSize, visibleOrigin, nullptr, changes->steady);
        SDL_RenderPresent(target_);
        return false;
    }
    if (changed.w > 0 && changed.h > 0) {
        draw(list, designSize, visibleOrigin, &changed, changes->steady);
        SDL_RenderFlush(target_);
        SDL_UpdateWindowSurfaceRects(window, &changed, 1);
    }
    return true;
}

SDL_Rect SdlFrameRenderer::coverage(const engine::DrawCommand& c, engine::Size2 designSize,
                                    engine::Vec2 visibleOrigin) {
    if (!engine::Stage::shared().hasView()) return {0, 0, 0, 0};
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(target_, &outputWidth, &outputHeight);
    return coverage(c, mapping(designSize, visibleOrigin, outputWidth, outputHeight));
}

SDL_Rect SdlFrameRenderer::coverage(const engine::DrawCommand& c, const Mapping& m) {
    if (c.colour.a == 0 || c.size.width == 0.0f || c.size.height == 0.0f) return {0, 0, 0, 0};
    SDL_FPoint corners[4];
    bool found = false;
    if (c.kind == engine::DrawKind::Text) {
        found = textCorners(c, m, corners) != nullptr;
    } else {
        found = outputCorners({0, 0, c.size.width, c.size.height}, c.transform, m, corners);
    }
    if (!found) return {0, 0, 0, 0};
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const SDL_FPoint& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // A pixel of margin: filtering and rounding reach into the next pixel.
    const int left = static_cast<int>(std::floor(x0)) - 1;
    const int top = static_cast<int>(std::floor(y0)) - 1;
    return {left, top, static_cast<int>(std::ceil(x1)) + 1 - left, static_cast<int>(std::ceil(y1)) + 1 - top};
}

void SdlFrameRenderer::clear() {
    SDL_SetRenderDrawColor(target_, 0, 0, 0, 255);
    SDL_RenderClear(target_);
}

void SdlFrameRenderer::drawCommand(const engine::DrawCommand& c, const Mapping& m) {
    if (c.colour.a == 0 || c.size.width == 0.0f || c.size.height == 0.0f) return;
    switch (c.kind) {
        case engine::DrawKind::Image:
            drawImage(c, m);
            break;
        case engine::DrawKind::Fill:
            drawFill(c, m);
            break;
        case engine::DrawKind::Text:
            drawText(c, m);
            break;
    }
}

void SdlFrameRenderer::drawImage(const engine::DrawCommand& c, const Mapping& m) {
    const ImageTextures::Texture* t = images_.get(c.image, &c.source);
    if (t == nullptr || t->width <= 0 || t->height <= 0) return;
    Look look{t->texture, {0, 0, t->width, t->height}, t->width, t->height, c.colour, t->opaque};
    if (c.source.size.width > 0 && c.source.size.height > 0) {
        // The file's pixels to the held ones (fewer, for a picture held at the window's scale).
        const float k = t->scale;
        const int x0 = static_cast<int>(std::lround(c.source.origin.x * k));
        const int y0 = static_cast<int>(std::lround(c.source.origin.y * k));
        const int x1 = static_cast<int>(std::lround((c.source.origin.x + c.source.size.width) * k));
        const int y1 = static_cast<int>(std::lround((c.source.origin.y + c.source.size.height) * k));
        look.source = {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
        if (k == 1.0f) {
            look.source = {static_cast<int>(std::lround(c.source.origin.x)),
                           static_cast<int>(std::lround(c.source.origin.y)),
                           static_cast<int>(std::lround(c.source.size.width)),
                           static_cast<int>(std::lround(c.source.size.height))};
        }
    }
    Box box{0, 0, c.size.width, c.size.height};
    if (t->kept.width > 0) {
        // Only the held part of the source is drawn, on the part of the box that shows it.
        const SDL_Rect s = look.source;
        const SDL_Rect kept{t->kept.x, t->kept.y, t->kept.width, t->kept.height};
        SDL_Rect in{};
        if (!SDL_IntersectRect(&s, &kept, &in)) return;  // nothing there but transparent pixels
        const float perColumn = c.size.width / static_cast<float>(s.w);
        const float perRow = c.size.height / static_cast<float>(s.h);
        // Local y grows upwards, rows downwards.
        box = {static_cast<float>(in.x - s.x) * perColumn,
               c.size.height - static_cast<float>(in.y + in.h - s.y) * perRow,
               static_cast<float>(in.x + in.w - s.x) * perColumn,
               c.size.height - static_cast<float>(in.y - s.y) * perRow};
        look.source = {in.x - kept.x, in.y - kept.y, in.w, in.h};
        look.textureWidth = kept.w;
        look.textureHeight = kept.h;
    }
    SDL_FPoint corners[4];
    if (!outputCorners(box, c.transform, m, corners)) return;
    if (transformed_ && !isPlainCopy(look, corners, c.transform)) {
        const SDL_Surface* pixels = images_.pixels(c.image);
        if (pixels != nullptr && transformed_->draw(pixels, look.source, corners, look.colour)) return;
    }
    drawCorners(target_, look, corners, c.transform);
}

void SdlFrameRenderer::drawFill(const engine::DrawCommand& c, const Mapping& m) {
    Look look;
    look.colour = c.colour;
    if (c.transform.b != 0.0f || c.transform.c != 0.0f) {
        if (white_ == nullptr) return;
        look.texture = white_;
        look.source = {0, 0, 1, 1};
    }
    SDL_FPoint corners[4];
    if (outputCorners({0, 0, c.size.width, c.size.height}, c.transform, m, corners))
        drawCorners(target_, look, corners, c.transform);
}

const TextTextures::Line* SdlFrameRenderer::textCorners(const engine::DrawCommand& c, const Mapping& m,
                                                        SDL_FPoint (&corners)[4]) {
    if (c.text.empty() || c.fontSize <= 0.0f) return nullptr;
    // Render the glyphs at the size they will cover on screen, so they stay crisp under
    // node scaling and window zoom.
    const engine::Affine& t = c.transform;
    const float unitsToPixels = std::sqrt(std::fabs(t.a * t.d - t.b * t.c)) * m.scale;
    const float wanted = c.fontSize * unitsToPixels;
    if (!(wanted >= 0.5f)) return nullptr;
    const int pixels = static_cast<int>(std::lround(std::min(wanted, static_cast<float>(maxTextPixels))));
    const TextTextures::Line* line = texts_.get(c.text, pixels);
    if (line == nullptr) return nullptr;

    // The texture's pixels in local units; the baseline sits on the box's bottom edge.
    const float k = c.fontSize / static_cast<float>(pixels);
    const float top = static_cast<float>(line->ascent) * k;
    const float bottom = static_cast<float>(line->ascent - line->height) * k;
    if (!outputCorners({0, bottom, static_cast<float>(line->width) * k, top}, t, m, corners)) return nullptr;
    return line;
}

void SdlFrameRenderer::drawText(const engine::DrawCommand& c, const Mapping& m) {
    SDL_FPoint corners[4];
    const TextTextures::Line* line = textCorners(c, m, corners);
    if (line == nullptr) return;
    const Look look{line->texture, {0, 0, line->width, line->height}, line->width, line->height, c.colour};
    drawCorners(target_, look, corners, c.transform);
}

}  // namespace lumo::desktop
