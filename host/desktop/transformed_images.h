#pragma once
// For software renderers: pieces of pictures scaled, turned, mirrored and tinted once into
// textures of their size on the output, then only blended 1:1. SDL's software renderer
// otherwise resamples every such copy on every frame, allocating several surfaces for each
// turned one; a burst of explosions turns hundreds of identical pieces a frame.
#include <SDL_rect.h>

#include <cstdint>
#include <unordered_map>

#include "engine/geometry.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace lumo::desktop {

class TransformedImages {
public:
    /// `target` is not owned and must outlive this object.
    explicit TransformedImages(SDL_Renderer* target) : target_(target) {}
    ~TransformedImages();
    TransformedImages(const TransformedImages&) = delete;
    TransformedImages& operator=(const TransformedImages&) = delete;

    /// Draws `source` of `pixels` (ARGB8888) over the output quadrilateral `corners`
    /// (lower-left, lower-right, upper-right, upper-left of the picture, output pixels),
    /// tinted by `colour`. False when the copy would be too large to keep: the caller
    /// then draws it itself.
    bool draw(const SDL_Surface* pixels, SDL_Rect source, const SDL_FPoint (&corners)[4],
              engine::Colour colour);
    /// Forgets the copies that the last two frames did not use, but for up to kSmallCopies
    /// small upright ones, kept for kSmallCopyFrames (at most 1 MB in all).
    void endFrame();

    /// Forgets every copy.
    void clear();

    [[nodiscard]] std::size_t size() const { return copies_.size(); }

    static constexpr int kSmallCopyPixels = 64 * 64;
    static constexpr unsigned kSmallCopyFrames = 120;
    static constexpr std::size_t kSmallCopies = 64;

private:
    struct Key {
        const SDL_Surface* pixels;
        SDL_Rect source;
        std::int32_t axes[4];  // the picture's x and y axes on the output, 1/256 px
        std::uint32_t colour;
        bool operator==(const Key& o) const;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Copy {
        SDL_Texture* texture = nullptr;  // null: nothing to draw (an empty or collapsed box)
        bool failed = false;             // no texture could be made: drawn directly instead
        int width = 0, height = 0;
        unsigned lastUsed = 0;
    };

    Copy make(const Key& key) const;

    SDL_Renderer* target_;
    std::unordered_map<Key, Copy, KeyHash> copies_;
    unsigned frame_ = 0;
};

}  // namespace lumo::desktop
