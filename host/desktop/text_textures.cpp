/*
 * Turns lines of text into textures through SDL2_ttf and keeps them, so that drawing a line again
 * costs only a map lookup. On a miss, get() has font() open the face or set it to the wanted size,
 * then stores the result. The constructor only picks the font's path; the file is opened at the
 * first miss. The renderer and SDL2_ttf must outlive the object, whose destructor releases the
 * textures and the face.
 */
#include "text_textures.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <string>

#include "engine/log.h"

namespace lumo::desktop {
namespace {

// Changing texts (a counter, say) would otherwise pile up textures for ever.
constexpr std::size_t maxCachedLines = 256;

}  // namespace

const std::vector<std::string>& sansFontCandidates() {
    static const std::vector<std::string> candidates = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/TTF/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/dejavu-sans-fonts/DejaVuSans.ttf",
        "/usr/local/share/fonts/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
        "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    };
    return candidates;
}

std::optional<std::string> findSansFont() {
    for (const std::string& path : sansFontCandidates()) {
        // With an error code passed in, a path that cannot be examined counts as missing instead
        // of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) return path;
    }
    return std::nullopt;
}

TextTextures::TextTextures(SDL_Renderer* renderer) : renderer_(renderer) {
    if (auto path = findSansFont()) {
        fontPath_ = *path;
    } else {
        engine::logWarning("no sans font found (install fonts-dejavu-core); text is not drawn");
    }
}

TextTextures::~TextTextures() {
    dropLines();
    if (font_ != nullptr) TTF_CloseFont(font_);
}

void TextTextures::dropLines() {
    for (auto& [key, line] : lines_) {
        if (line.texture != nullptr) SDL_DestroyTexture(line.texture);
    }
    lines_.clear();
}

TTF_Font* TextTextures::font(int pixelSize) {
    // One failed opening is final, so a bad file is not tried and logged again for each new line.
    if (fontFailed_) return nullptr;
    if (font_ == nullptr) {
        font_ = TTF_OpenFont(fontPath_.c_str(), pixelSize);
        if (font_ == nullptr) {
            engine::logWarning("cannot open font '" + fontPath_ + "': " + TTF_GetError());
            fontFailed_ = true;
            return nullptr;
        }
        fontSize_ = pixelSize;
    }
    if (pixelSize != fontSize_) {
        if (TTF_SetFontSize(font_, pixelSize) != 0) {
            engine::logWarning("cannot set the font to " + std::to_string(pixelSize) +
                               " pixels: " + TTF_GetError());
            return nullptr;
        }
        fontSize_ = pixelSize;
    }
    return font_;
}

// The pointer leads into the map and holds until dropLines() runs, which a later miss can cause.
const TextTextures::Line* TextTextures::get(const std::string& text, int pixelSize) {
    if (text.empty() || !hasFont() || pixelSize <= 0) return nullptr;
    const auto key = std::make_pair(text, pixelSize);
    if (auto found = lines_.find(key); found != lines_.end()) {
        return found->second.texture != nullptr ? &found->second : nullptr;
    }
    // Done before the new line goes in: with 256 kept, the next new one empties the cache first
    // and is not lost with the rest.
    if (lines_.size() >= maxCachedLines) dropLines();

    Line line;
    if (TTF_Font* f = font(pixelSize)) {
        if (SDL_Surface* surface = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255})) {
            line.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            line.width = surface->w;
            line.height = surface->h;
            line.ascent = TTF_FontAscent(f);
            SDL_FreeSurface(surface);
            if (line.texture != nullptr) SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
        }
    }
    // A line that could not be rendered is stored too, with a null texture, so the attempt is not
    // repeated while the entry lasts.
    auto& stored = lines_.emplace(key, line).first->second;
    return stored.texture != nullptr ? &stored : nullptr;
}

}  // namespace lumo::desktop
