#pragma once
// Lines of text rendered in white by SDL2_ttf, kept as textures by (text, pixel size).
// The renderer tints them, so one texture serves every colour and opacity.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace lumo::desktop {

/// Font files tried in order: DejaVu Sans where Debian puts it, then other usual places.
const std::vector<std::string>& sansFontCandidates();
/// The first candidate that exists, or none.
std::optional<std::string> findSansFont();

class TextTextures {
public:
    struct Line {
        SDL_Texture* texture = nullptr;
        int width = 0;
        int height = 0;
        int ascent = 0;  ///< pixels from the texture's top to the baseline
    };

    /// Needs TTF_Init. Without a font (logged) every line comes out as null.
    explicit TextTextures(SDL_Renderer* renderer);
    ~TextTextures();
    TextTextures(const TextTextures&) = delete;
    TextTextures& operator=(const TextTextures&) = delete;

    [[nodiscard]] bool hasFont() const { return !fontPath_.empty(); }
    /// `pixelSize` is the font's size in output pixels; null for empty text or no font.
    const Line* get(const std::string& text, int pixelSize);

private:
    TTF_Font* font(int pixelSize);
    void dropLines();

    SDL_Renderer* renderer_;
    std::string fontPath_;
    // One face, set to each size in turn: a face per size would hold its tables once each.
    TTF_Font* font_ = nullptr;
    int fontSize_ = 0;
    bool fontFailed_ = false;
    std::map<std::pair<std::string, int>, Line> lines_;
};

}  // namespace lumo::desktop
