#include "image_textures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/assets.h"
#include "engine/context.h"
#include "engine/frame_atlas.h"
#include "engine/log.h"

namespace lumo::desktop {
namespace {

// Smaller pictures keep every pixel: shrinking them saves little.
constexpr int kShrinkFromPixels = 256 * 256;

/// `argb` at `scale` of its size (bilinear), or null when it is not worth it or fails.
SDL_Surface* shrunk(SDL_Surface* argb, float scale) {
    if (!(scale < 0.99f) || argb->w * argb->h < kShrinkFromPixels) return nullptr;
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(argb->w) * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(argb->h) * scale)));
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out == nullptr) return nullptr;
    if (SDL_SoftStretchLinear(argb, nullptr, out, nullptr) != 0) {
        SDL_FreeSurface(out);
        return nullptr;
    }
    return out;
}

/// The smallest rectangle that holds every pixel of `argb` that is not fully transparent;
/// empty when there is none.
SDL_Rect inkedPart(const SDL_Surface* argb) {
    int top = argb->h, bottom = -1, left = argb->w, right = -1;
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                          static_cast<std::ptrdiff_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            if ((row[x] >> 24U) == 0) continue;
            top = std::min(top, y);
            bottom = y;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    if (bottom < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

/// `argb` without its fully transparent margins when they are an eighth of it or more;
/// null otherwise (and for a picture with no ink at all, which is held as it is).
SDL_Surface* withoutMargins(SDL_Surface* argb, SDL_Rect& kept) {
    if (argb->w * argb->h < kShrinkFromPixels) return nullptr;
    kept = inkedPart(argb);
    if (kept.w <= 0 || static_cast<long>(kept.w) * kept.h * 8 > static_cast<long>(argb->w) * argb->h * 7)
        return nullptr;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, kept.w, kept.h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out == nullptr) return nullptr;
    for (int y = 0; y < kept.h; ++y) {
        std::memcpy(static_cast<Uint8*>(out->pixels) + static_cast<std::ptrdiff_t>(y) * out->pitch,
                    static_cast<const Uint8*>(argb->pixels) +
                        static_cast<std::ptrdiff_t>(kept.y + y) * argb->pitch +
                        static_cast<std::ptrdiff_t>(kept.x) * 4,
                    static_cast<std::size_t>(kept.w) * 4);
    }
    return out;
}

/// A sheet at `scale` of its size, each of its `parts` shrunk on its own (bilinear) to where the
/// drawing maps it, so that no part takes in its neighbours' edges; null when not worth it.
SDL_Surface* shrunkSheet(SDL_Surface* argb, const std::vector<engine::Rect>& parts, float scale) {
    if (parts.empty() || !(scale < 0.99f) || argb->w * argb->h < kShrinkFromPixels) return nullptr;
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(argb->w) * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(argb->h) * scale)));
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (out == nullptr) return nullptr;
    // The drawing's own mapping of file pixels to held ones.
    const float k = static_cast<float>(w) / static_cast<float>(argb->w);
    const auto held = [k](float v) { return static_cast<int>(std::lround(v * k)); };
    for (const engine::Rect& r : parts) {
        const SDL_Rect from{static_cast<int>(r.origin.x), static_cast<int>(r.origin.y),
                            static_cast<int>(r.size.width), static_cast<int>(r.size.height)};
        if (from.w <= 0 || from.h <= 0 || from.x < 0 || from.y < 0 || from.x + from.w > argb->w ||
            from.y + from.h > argb->h)
            continue;
        const int x0 = held(r.origin.x), y0 = held(r.origin.y);
        const SDL_Rect to{x0, y0, std::max(1, held(r.origin.x + r.size.width) - x0),
                          std::max(1, held(r.origin.y + r.size.height) - y0)};
        if (to.x + to.w > w || to.y + to.h > h || SDL_SoftStretchLinear(argb, &from, out, &to) != 0) {
            SDL_FreeSurface(out);
            return nullptr;
        }
    }
    return out;
}

/// The frames the atlas cuts from `path`: none outside a game.
std::vector<engine::Rect> sheetParts(const std::string& path) {
    if (!engine::EngineContext::exists()) return {};
    return engine::FrameAtlas::shared().partsOf(path);
}

/// An ARGB8888 streaming texture holding `argb`, with a surface over the texture's own
/// pixels when they stay where its lock shows them (the software renderer's do); else
/// a surface of its own. Null texture when none can be made.
std::pair<SDL_Texture*, SDL_Surface*> textureWithPixels(SDL_Renderer* renderer, SDL_Surface* argb) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, argb->w, argb->h);
    if (texture == nullptr) return {nullptr, nullptr};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        SDL_DestroyTexture(texture);
        return {nullptr, nullptr};
    }
    const auto rowBytes = static_cast<std::size_t>(argb->w) * 4;
    for (int y = 0; y < argb->h; ++y) {
        std::memcpy(static_cast<Uint8*>(pixels) + static_cast<std::ptrdiff_t>(y) * pitch,
                    static_cast<const Uint8*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch,
                    rowBytes);
    }
    SDL_UnlockTexture(texture);
    void* again = nullptr;
    int againPitch = 0;
    const bool stays = SDL_LockTexture(texture, nullptr, &again, &againPitch) == 0 && again == pixels;
    if (again != nullptr) SDL_UnlockTexture(texture);
    if (!stays) return {texture, nullptr};
    return {texture, SDL_CreateRGBSurfaceWithFormatFrom(pixels, argb->w, argb->h, 32, pitch,
                                                        SDL_PIXELFORMAT_ARGB8888)};
}

}  // namespace

ImageTextures::~ImageTextures() {
    for (auto& [path, p] : pictures_) release(p);
}

void ImageTextures::release(Picture& p) {
    // The surface may stand on the texture's pixels: it goes first.
    if (p.pixels != nullptr) SDL_FreeSurface(p.pixels);
    if (p.texture.texture != nullptr) SDL_DestroyTexture(p.texture.texture);
    p = {};
}

void ImageTextures::keepOnly(const std::unordered_set<std::string>& inUse) {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (it->second.texture.texture == nullptr || inUse.contains(it->first)) {
            ++it;
            continue;
        }
        release(it->second);
        it = pictures_.erase(it);
    }
}

bool ImageTextures::setDrawScale(float scale) {
    if (!(scale > 0.0f)) return false;
    scale = std::min(scale, 1.0f);
    if (std::fabs(scale - drawScale_) < 1e-4f) return false;
    drawScale_ = scale;
    bool freed = false;
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (it->second.texture.texture == nullptr || it->second.texture.scale == 1.0f) {
            ++it;
            continue;
        }
        release(it->second);
        it = pictures_.erase(it);
        freed = true;
    }
    return freed;
}

std::size_t ImageTextures::loaded() const {
    std::size_t n = 0;
    for (const auto& [path, p] : pictures_) n += p.texture.texture != nullptr ? 1 : 0;
    return n;
}

ImageTextures::Picture ImageTextures::decode(const std::string& path, const engine::Rect* firstUse) const {
    Picture p;
    // The header first: a picture may claim any size, and decoding would allocate it.
    const bool decodable = !path.empty() && engine::decodableImage(path);
    SDL_Surface* decoded = decodable ? IMG_Load(path.c_str()) : nullptr;
    if (decoded == nullptr) {
        if (decodable) engine::logWarning("cannot load image '" + path + "': " + IMG_GetError());
        return p;
    }
    p.texture.width = decoded->w;
    p.texture.height = decoded->h;
    p.texture.opaque = !SDL_ISPIXELFORMAT_ALPHA(decoded->format->format) && !SDL_HasColorKey(decoded);
    // Strips are cut into parts, whose edges must stay where they are; a sheet whose parts the
    // atlas names has each one shrunk apart.
    const bool whole =
        firstUse == nullptr || firstUse->size.width <= 0.0f || firstUse->size.height <= 0.0f ||
        *firstUse == engine::Rect{{0, 0}, {static_cast<float>(decoded->w), static_cast<float>(decoded->h)}};
    const std::vector<engine::Rect> parts = whole ? std::vector<engine::Rect>{} : sheetParts(path);
    if (whole || !parts.empty()) {
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_Surface* small = nullptr;
        if (argb != nullptr) small = whole ? shrunk(argb, drawScale_) : shrunkSheet(argb, parts, drawScale_);
        if (small != nullptr) {
            p.texture.scale = static_cast<float>(small->w) / static_cast<float>(decoded->w);
            p.texture.width = small->w;
            p.texture.height = small->h;
            SDL_FreeSurface(decoded);
            decoded = small;
            SDL_FreeSurface(argb);
        } else if (argb != nullptr && whole && !p.texture.opaque) {
            // Kept for the margins' test below, which reads ARGB: converted once.
            SDL_FreeSurface(decoded);
            decoded = argb;
        } else if (argb != nullptr) {
            SDL_FreeSurface(argb);
        }
    }
    if (whole && !p.texture.opaque) {
        SDL_Surface* argb = decoded->format->format == SDL_PIXELFORMAT_ARGB8888
                                ? decoded
                                : SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_Rect kept{};
        if (SDL_Surface* inked = argb != nullptr ? withoutMargins(argb, kept) : nullptr) {
            p.texture.kept = {kept.x, kept.y, kept.w, kept.h};
            SDL_FreeSurface(decoded);
            if (argb != decoded) SDL_FreeSurface(argb);
            decoded = inked;
        } else if (argb != nullptr && argb != decoded) {
            SDL_FreeSurface(argb);
        }
    }
    if (!withPixels_) {
        p.texture.texture = SDL_CreateTextureFromSurface(renderer_, decoded);
    } else if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0)) {
        auto [texture, pixels] = textureWithPixels(renderer_, argb);
        p.texture.texture = texture;
        // Where the texture keeps its pixels out of reach, the converted copy is the one read.
        p.pixels = pixels != nullptr ? pixels : argb;
        if (pixels != nullptr) SDL_FreeSurface(argb);
    }
    SDL_FreeSurface(decoded);
    if (p.texture.texture == nullptr) {
        engine::logWarning("cannot load image '" + path + "': " + SDL_GetError());
        if (p.pixels != nullptr) SDL_FreeSurface(p.pixels);
        return {};
    }
    SDL_SetTextureBlendMode(p.texture.texture, SDL_BLENDMODE_BLEND);
    return p;
}

ImageTextures::Picture& ImageTextures::load(const std::string& path, const engine::Rect* firstUse) {
    auto found = pictures_.find(path);
    if (found == pictures_.end()) found = pictures_.emplace(path, decode(path, firstUse)).first;
    return found->second;
}

const SDL_Surface* ImageTextures::pixels(const std::string& path) {
    return load(path).pixels;
}

const ImageTextures::Texture* ImageTextures::get(const std::string& path, const engine::Rect* firstUse) {
    const Picture& p = load(path, firstUse);
    return p.texture.texture != nullptr ? &p.texture : nullptr;
}

}  // namespace lumo::desktop
