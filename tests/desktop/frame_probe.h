#pragma once
// What a frame should show at a point, worked out from its draw list and the image files
// themselves: no golden screenshots to keep.
#include <SDL_image.h>

#include <map>
#include <optional>
#include <string>

#include "display_fixture.h"
#include "engine/draw_list.h"

namespace lumo::desktop::testing {

/// Pixels of image files, as the draw list names them.
class Pictures {
public:
    Pictures() = default;
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;
    ~Pictures() {
        for (auto& [path, s] : surfaces_) {
            if (s != nullptr) SDL_FreeSurface(s);
        }
    }
    SDL_Surface* get(const std::string& path) {
        auto found = surfaces_.find(path);
        if (found != surfaces_.end()) return found->second;
        SDL_Surface* s = nullptr;
        if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
            s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
        return surfaces_.emplace(path, s).first->second;
    }

private:
    std::map<std::string, SDL_Surface*> surfaces_;
};

struct Texel {
    Rgb rgb;
    int alpha = 0;
};

inline Texel texelAt(SDL_Surface* s, int x, int y) {
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {{p[0], p[1], p[2]}, p[3]};
}

/// What an opaque, untinted top picture shows at a design point; none where the answer
/// depends on blending, filtering at a picture's edge or text. `decidedBy`, when given,
/// learns the command that shows there (null: nothing is drawn there).
inline std::optional<Rgb> expectedAt(const engine::DrawList& list, engine::Vec2 design, Pictures& pictures,
                                     const engine::DrawCommand** decidedBy = nullptr) {
    if (decidedBy != nullptr) *decidedBy = nullptr;
    for (auto c = list.commands.rbegin(); c != list.commands.rend(); ++c) {
        const engine::Vec2 local = c->transform.inverse().apply(design);
        const float w = c->size.width;
        const float h = c->size.height;
        if (c->colour.a == 0) continue;
        if (c->kind == engine::DrawKind::Text) {
            // Glyphs reach above and below their box.
            if (local.x >= -c->fontSize && local.x <= w + c->fontSize && local.y >= -c->fontSize &&
                local.y <= h + c->fontSize) {
                return std::nullopt;
            }
            continue;
        }
        if (!(local.x >= 0 && local.x <= w && local.y >= 0 && local.y <= h)) continue;
        if (c->kind == engine::DrawKind::Fill) {
            if (c->colour.a != 255) return std::nullopt;
            if (decidedBy != nullptr) *decidedBy = &*c;
            return Rgb{c->colour.r, c->colour.g, c->colour.b};
        }
        SDL_Surface* picture = pictures.get(c->image);
        if (picture == nullptr) continue;  // the renderer skips missing files too
        engine::Rect src = c->source;
        if (src.size.width <= 0 || src.size.height <= 0) {
            src = {{0, 0}, {static_cast<float>(picture->w), static_cast<float>(picture->h)}};
        }
        const int tx = static_cast<int>(src.origin.x + local.x / w * src.size.width);
        const int ty = static_cast<int>(src.origin.y + (1 - local.y / h) * src.size.height);
        // Judge only the inside of a flat patch, where filtering cannot change the colour.
        const int x0 = static_cast<int>(src.origin.x), y0 = static_cast<int>(src.origin.y);
        const int x1 = x0 + static_cast<int>(src.size.width) - 1,
                  y1 = y0 + static_cast<int>(src.size.height) - 1;
        if (tx - 2 < x0 || ty - 2 < y0 || tx + 2 > x1 || ty + 2 > y1) return std::nullopt;
        const Texel centre = texelAt(picture, tx, ty);
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const Texel t = texelAt(picture, tx + dx, ty + dy);
                if (t.alpha != centre.alpha || !near(t.rgb, centre.rgb, 6)) return std::nullopt;
            }
        }
        if (centre.alpha == 0) continue;  // see-through: what lies below shows
        if (centre.alpha != 255 || c->colour.a != 255) return std::nullopt;
        if (decidedBy != nullptr) *decidedBy = &*c;
        return Rgb{centre.rgb.r * c->colour.r / 255, centre.rgb.g * c->colour.g / 255,
                   centre.rgb.b * c->colour.b / 255};
    }
    return Rgb{0, 0, 0};  // nothing drawn there
}

}  // namespace lumo::desktop::testing
