#pragma once
// Image files as textures of one SDL renderer, loaded on first use and kept. Each file is
// decoded once and held once: for a software renderer, whose caches of turned and scaled
// pieces read the pixels, the texture's own pixels are also its ARGB8888 surface.
// A window smaller than the art holds a large picture that is drawn whole at the window's
// scale: drawn at that size it looks the same, and it takes a fraction of the memory. So is a
// sprite sheet, each of its frames shrunk on its own. A large picture drawn whole is held
// without its fully transparent margins, which draw nothing.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/geometry.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace lumo::desktop {

class ImageTextures {
public:
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        bool opaque = false;  ///< no alpha channel: drawn without blending when fully opaque
        float scale = 1.0f;   ///< held pixels per pixel of the file
        /// The part of the picture (at `scale`) that the texture holds: a large picture drawn
        /// whole leaves out its fully transparent margins. Width 0: all of it.
        struct Part {
            int x = 0, y = 0, width = 0, height = 0;
        } kept;
    };

    /// With `withPixels`, every picture's pixels can be read too (`pixels`).
    ImageTextures(SDL_Renderer* renderer, bool withPixels) : renderer_(renderer), withPixels_(withPixels) {}
    ~ImageTextures();
    ImageTextures(const ImageTextures&) = delete;
    ImageTextures& operator=(const ImageTextures&) = delete;

    /// The texture of the file at `path`, or null when it cannot be loaded (logged once per path).
    /// `firstUse`: the part of the file its first use draws (none: all of it); a large
    /// picture first drawn whole may be held at the drawing scale.
    const Texture* get(const std::string& path, const engine::Rect* firstUse = nullptr);
    /// Output pixels per pixel of a picture drawn at its own size; below 1, large pictures
    /// first drawn whole are held at that scale. A new scale frees those held at the last
    /// one: true when it did (what was made from their pixels must go too).
    bool setDrawScale(float scale);
    /// The file's pixels as ARGB8888, over the texture's own where the renderer allows it;
    /// null when the file cannot be read or the pixels were not asked for.
    const SDL_Surface* pixels(const std::string& path);

    /// Frees every loaded picture that `inUse` does not name; it is decoded again when next
    /// drawn. Files that failed to load stay remembered (and are not logged again).
    void keepOnly(const std::unordered_set<std::string>& inUse);
    [[nodiscard]] std::size_t loaded() const;

private:
    struct Picture {
        Texture texture;                // a null texture: the file could not be loaded
        SDL_Surface* pixels = nullptr;  // ARGB8888, over the texture's pixels or a copy
    };

    Picture& load(const std::string& path, const engine::Rect* firstUse = nullptr);
    [[nodiscard]] Picture decode(const std::string& path, const engine::Rect* firstUse) const;
    static void release(Picture& p);

    SDL_Renderer* renderer_;
    bool withPixels_;
    float drawScale_ = 1.0f;
    std::unordered_map<std::string, Picture> pictures_;  // failed loads stay as null textures
};

}  // namespace lumo::desktop
