#pragma once
// Image files as textures of one SDL renderer, loaded on first use and kept.
#include <string>
#include <unordered_map>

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

    explicit ImageTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~ImageTextures();
    ImageTextures(const ImageTextures&) = delete;
    ImageTextures& operator=(const ImageTextures&) = delete;

    /// The texture of the file at `path`, or null when it cannot be loaded (logged once per path).
    const Texture* get(const std::string& path);
    /// The file's pixels as ARGB8888, read on first use and kept; null when it cannot be read.
    const SDL_Surface* pixels(const std::string& path);

private:
    struct Pixels {
        SDL_Surface* surface = nullptr;  // null: the file could not be read
    };

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, Texture> textures_;  // failed loads stay as null textures
    std::unordered_map<std::string, Pixels> pixels_;
};

}  // namespace lumo::desktop
