/*
 * Flattens a draw list into a header and one fixed-size record per visible command, and hands it
 * to the page only when the numbers differ from the last frame drawn. Strings cross once and are
 * named by id afterwards. Comparing numbers is enough to spot a changed text or image because an
 * id keeps its string for the renderer's lifetime.
 */
#include "canvas_renderer.h"

#include <emscripten.h>

#include <algorithm>
#include <array>

#include "engine/stage.h"
#include "page_imports.h"

namespace lumo::web {
void CanvasRenderer::setCanvasSize(int width, int height) {
    // At least one pixel each way, so a collapsed canvas never passes zero to the fit.
    canvasWidth_ = std::max(1, width);
    canvasHeight_ = std::max(1, height);
    invalidate();
}

int CanvasRenderer::stringId(const std::string& text) {
    // The map's size before the insertion is the new id, giving 0, 1, 2 and so on. Images and
    // texts share the numbering, and removing an entry would make a later id collide.
    const auto [it, added] = strings_.try_emplace(text, static_cast<int>(strings_.size()));
    if (added) pageDefineString(it->second, text.c_str());
    return it->second;
}

void CanvasRenderer::pack(const engine::DrawList& list, engine::Size2 designSize, engine::Vec2 origin) {
    const engine::View& view = engine::Stage::shared().view();
    const engine::Size2 frame = view.frameSize();
    fit_ = host::fitFrame(frame, canvasWidth_, canvasHeight_);
    // Design units (y up) to canvas pixels (y down).
    const float s = view.pixelsPerUnit() * fit_.zoom;
    const float left = fit_.offsetX - origin.x * s;
    // The canvas y of design y = 0. With s = 2, an offset of 10, a height of 100 and origin.y = 0
    // it is 210, and design y = 100 lands at 10.
    const float bottom = fit_.offsetY + designSize.height * s + origin.y * s;

    packed_.clear();
    std::array<float, layout::kHeaderSize> header{};
    header[layout::kCanvasWidth] = static_cast<float>(canvasWidth_);
    header[layout::kCanvasHeight] = static_cast<float>(canvasHeight_);
    header[layout::kClipX] = fit_.offsetX;
    header[layout::kClipY] = fit_.offsetY;
    header[layout::kClipWidth] = frame.width * fit_.zoom;
    header[layout::kClipHeight] = frame.height * fit_.zoom;
    packed_.insert(packed_.end(), header.begin(), header.end());
    for (const engine::DrawCommand& c : list.commands) {
        // Commands that would leave no mark are dropped before stringId, so their strings are not
        // sent either.
        if (c.colour.a == 0 || c.size.width == 0.0f || c.size.height == 0.0f) continue;
        if (c.kind == engine::DrawKind::Text && (c.text.empty() || c.fontSize <= 0.0f)) continue;
        const engine::Affine& t = c.transform;
        // Local box to canvas, then the box's top edge made the drawing's y = 0 so images
        // and text go down the canvas the way they are stored.
        const float a = s * t.a, b = -s * t.b, cc = s * t.c, d = -s * t.d;
        const float e = s * t.tx + left, f = -s * t.ty + bottom;
        const float h = c.size.height;
        const int id = c.kind == engine::DrawKind::Image  ? stringId(c.image)
                       : c.kind == engine::DrawKind::Text ? stringId(c.text)
                                                          : -1;
        std::array<float, layout::kStride> v{};
        v[layout::kKind] = static_cast<float>(c.kind);
        v[layout::kString] = static_cast<float>(id);
        v[layout::kSourceX] = c.source.origin.x;
        v[layout::kSourceY] = c.source.origin.y;
        v[layout::kSourceWidth] = c.source.size.width;
        v[layout::kSourceHeight] = c.source.size.height;
        v[layout::kTransformA] = a;
        v[layout::kTransformB] = b;
        // Replaces local y by h - y: the y column changes sign and h times the old column moves
        // into the translation. Unrotated, with s = 2, h = 10 and f = 210, d is -2, so the box's
        // top lies at 190 and its bottom at 210.
        v[layout::kTransformC] = -cc;
        v[layout::kTransformD] = -d;
        v[layout::kTransformE] = cc * h + e;
        v[layout::kTransformF] = d * h + f;
        v[layout::kBoxWidth] = c.size.width;
        v[layout::kBoxHeight] = h;
        v[layout::kRed] = static_cast<float>(c.colour.r);
        v[layout::kGreen] = static_cast<float>(c.colour.g);
        v[layout::kBlue] = static_cast<float>(c.colour.b);
        v[layout::kAlpha] = static_cast<float>(c.colour.a);
        v[layout::kFontSize] = c.fontSize;
        packed_.insert(packed_.end(), v.begin(), v.end());
    }
}

void CanvasRenderer::present(const engine::DrawList& list, engine::Size2 designSize,
                             engine::Vec2 visibleOrigin) {
    // pack reads the stage's view, so there must be one.
    if (!engine::Stage::shared().hasView()) return;
    pack(list, designSize, visibleOrigin);
    // After invalidate() previous_ is empty and cannot match, as a packed frame has at least its
    // header. fit_ is already up to date even when the drawing is skipped.
    if (packed_ == previous_) return;  // a still screen costs nothing
    pageDrawFrame(packed_.data(), static_cast<int>((packed_.size() - layout::kHeaderSize) / layout::kStride));
    ++drawn_;
    // The drawn frame becomes the one to compare with, and the older buffer's memory is reused by
    // the next pack, which clears it first.
    std::swap(packed_, previous_);
}

}  // namespace lumo::web
