#include "image_textures.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/assets.h"
#include "engine/log.h"

namespace lumo::desktop {

ImageTextures::~ImageTextures() {
    for (auto& [path, t] : textures_) {
        if (t.texture != nullptr) SDL_DestroyTexture(t.texture);
    }
    for (auto& [path, p] : pixels_) {
        if (p.surface != nullptr) SDL_FreeSurface(p.surface);
    }
}

const SDL_Surface* ImageTextures::pixels(const std::string& path) {
    auto found = pixels_.find(path);
    if (found == pixels_.end()) {
        Pixels p;
        // The header first: a picture may claim any size, and decoding would allocate it.
        SDL_Surface* loaded =
            !path.empty() && engine::decodableImage(path) ? IMG_Load(path.c_str()) : nullptr;
        if (loaded != nullptr) {
            p.surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
        found = pixels_.emplace(path, p).first;
    }
    return found->second.surface;
}

const ImageTextures::Texture* ImageTextures::get(const std::string& path) {
    auto found = textures_.find(path);
    if (found == textures_.end()) {
        Texture t;
        const bool decodable = !path.empty() && engine::decodableImage(path);
        t.texture = decodable ? IMG_LoadTexture(renderer_, path.c_str()) : nullptr;
        if (t.texture == nullptr) {
            if (decodable) engine::logWarning("cannot load image '" + path + "': " + IMG_GetError());
        } else {
            Uint32 format = 0;
            SDL_QueryTexture(t.texture, &format, nullptr, &t.width, &t.height);
            t.opaque = !SDL_ISPIXELFORMAT_ALPHA(format);
            SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        }
        found = textures_.emplace(path, t).first;
    }
    return found->second.texture != nullptr ? &found->second : nullptr;
}

}  // namespace lumo::desktop
