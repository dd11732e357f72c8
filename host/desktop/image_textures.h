#pragma once
// Image files as textures of one SDL renderer, loaded on first use and kept. Each file is
// decoded once and held once: for a software renderer, whose caches of turned and scaled
// pieces read the pixels, the texture's own pixels are also its ARGB8888 surface.
#include <string>
#include <unordered_map>
#include <unordered_set>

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
    };

    /// With `withPixels`, every picture's pixels can be read too (`pixels`).
    ImageTextures(SDL_Renderer* renderer, bool withPixels) : renderer_(renderer), withPixels_(withPixels) {}
    ~ImageTextures();
    ImageTextures(const ImageTextures&) = delete;
    ImageTextures& operator=(const ImageTextures&) = delete;

    /// The texture of the file at `path`, or null when it cannot be loaded (logged once per path).
    const Texture* get(const std::string& path);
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

    Picture& load(const std::string& path);
    [[nodiscard]] Picture decode(const std::string& path) const;

    SDL_Renderer* renderer_;
    bool withPixels_;
    std::unordered_map<std::string, Picture> pictures_;  // failed loads stay as null textures
};

}  // namespace lumo::desktop
