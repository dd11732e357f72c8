#include "image_textures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets.h"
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
    // Sheets and strips are cut into parts, whose edges must stay where they are.
    const bool whole =
        firstUse == nullptr || firstUse->size.width <= 0.0f || firstUse->size.height <= 0.0f ||
        *firstUse == engine::Rect{{0, 0}, {static_cast<float>(decoded->w), static_cast<float>(decoded->h)}};
    if (whole) {
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
        if (SDL_Surface* small = argb != nullptr ? shrunk(argb, drawScale_) : nullptr) {
            p.texture.scale = static_cast<float>(small->w) / static_cast<float>(decoded->w);
            p.texture.width = small->w;
            p.texture.height = small->h;
            SDL_FreeSurface(decoded);
            decoded = small;
        }
        if (argb != nullptr) SDL_FreeSurface(argb);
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
