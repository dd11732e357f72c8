#include "image_textures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/assets.h"
#include "engine/log.h"

namespace lumo::desktop {
namespace {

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
    // The surfaces may stand on the textures' pixels: they go first.
    for (auto& [path, p] : pictures_) {
        if (p.pixels != nullptr) SDL_FreeSurface(p.pixels);
        if (p.texture.texture != nullptr) SDL_DestroyTexture(p.texture.texture);
    }
}

void ImageTextures::keepOnly(const std::unordered_set<std::string>& inUse) {
    std::erase_if(pictures_, [&inUse](auto& entry) {
        const Picture& p = entry.second;
        if (p.texture.texture == nullptr || inUse.contains(entry.first)) return false;
        if (p.pixels != nullptr) SDL_FreeSurface(p.pixels);  // it may stand on the texture's pixels
        SDL_DestroyTexture(p.texture.texture);
        return true;
    });
}

std::size_t ImageTextures::loaded() const {
    std::size_t n = 0;
    for (const auto& [path, p] : pictures_) n += p.texture.texture != nullptr ? 1 : 0;
    return n;
}

ImageTextures::Picture ImageTextures::decode(const std::string& path) const {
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

ImageTextures::Picture& ImageTextures::load(const std::string& path) {
    auto found = pictures_.find(path);
    if (found == pictures_.end()) found = pictures_.emplace(path, decode(path)).first;
    return found->second;
}

const SDL_Surface* ImageTextures::pixels(const std::string& path) {
    return load(path).pixels;
}

const ImageTextures::Texture* ImageTextures::get(const std::string& path) {
    const Picture& p = load(path);
    return p.texture.texture != nullptr ? &p.texture : nullptr;
}

}  // namespace lumo::desktop
