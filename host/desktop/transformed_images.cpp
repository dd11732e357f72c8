/*
 * Draws scaled, turned or skewed pictures by working out their pixels once on the CPU and then
 * copying the result one to one. draw() makes a key from picture, source rectangle, axes and
 * colour, finds the matching texture or has make() build it, and places it by its centre.
 * endFrame() counts frames and drops copies that have gone unused, so it belongs after each
 * frame's draws. Pictures are known by their address: one changed in place keeps its old copies
 * until those are dropped.
 */
#include "transformed_images.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace lumo::desktop {
namespace {

// Larger copies (a stretched backdrop) would cost more memory than their redraw costs time.
constexpr long maxCopyPixels = 512 * 512;
constexpr float maxCopySide = 4096.0f;
constexpr float axisSteps = 256.0f;  // key resolution: 1/256 output pixel

std::uint32_t packed(engine::Colour c) {
    return std::uint32_t{c.r} << 24 | std::uint32_t{c.g} << 16 | std::uint32_t{c.b} << 8 | c.a;
}

/// Output pixels a side needs: 44.0001 is still 44.
int pixelsFor(float extent) {
    return static_cast<int>(std::ceil(extent - 1e-3f));
}

}  // namespace

bool TransformedImages::Key::operator==(const Key& o) const {
    return pixels == o.pixels && source.x == o.source.x && source.y == o.source.y && source.w == o.source.w &&
           source.h == o.source.h && std::equal(std::begin(axes), std::end(axes), std::begin(o.axes)) &&
           colour == o.colour;
}

// Covers the same fields as operator==, so equal keys get equal hashes; a new field belongs in
// both.
std::size_t TransformedImages::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>{}(k.pixels);
    auto mix = [&h](std::int64_t v) { h = (h ^ static_cast<std::size_t>(v)) * 0x100000001b3ull; };
    mix(k.source.x);
    mix(k.source.y);
    mix(k.source.w);
    mix(k.source.h);
    for (std::int32_t a : k.axes) mix(a);
    mix(k.colour);
    return h;
}

TransformedImages::~TransformedImages() {
    clear();
}

void TransformedImages::clear() {
    for (auto& [key, copy] : copies_) {
        if (copy.texture != nullptr) SDL_DestroyTexture(copy.texture);
    }
    copies_.clear();
}

// Corner 2 is not read: the corners are taken to form a parallelogram, with corner 0 at the
// picture's bottom left. False means that nothing was drawn here.
bool TransformedImages::draw(const SDL_Surface* pixels, SDL_Rect source, const SDL_FPoint (&corners)[4],
                             engine::Colour colour) {
    const SDL_FPoint ex{corners[1].x - corners[0].x, corners[1].y - corners[0].y};
    const SDL_FPoint ey{corners[3].x - corners[0].x, corners[3].y - corners[0].y};
    const float width = std::fabs(ex.x) + std::fabs(ey.x);
    const float height = std::fabs(ex.y) + std::fabs(ey.y);
    // Written as a negation so that NaN is turned away too, before the sizes are converted to int.
    if (!(width <= maxCopySide && height <= maxCopySide)) return false;
    if (static_cast<long>(pixelsFor(width)) * pixelsFor(height) > maxCopyPixels) return false;

    // The position is left out, so a moving picture keeps its copy. An axis 44 pixels long is
    // stored as 44 * 256 = 11264.
    const Key key{pixels,
                  source,
                  {static_cast<std::int32_t>(std::lround(ex.x * axisSteps)),
                   static_cast<std::int32_t>(std::lround(ex.y * axisSteps)),
                   static_cast<std::int32_t>(std::lround(ey.x * axisSteps)),
                   static_cast<std::int32_t>(std::lround(ey.y * axisSteps))},
                  packed(colour)};
    auto found = copies_.find(key);
    if (found == copies_.end()) found = copies_.emplace(key, make(key)).first;
    Copy& copy = found->second;
    copy.lastUsed = frame_;
    // A null texture without a failure means there is nothing to see, as with a picture squashed
    // flat, and counts as drawn.
    if (copy.texture == nullptr) return !copy.failed;

    // A centre at 100.3 with a width of 44 puts the left edge at 78.3, rounded to 78. Whole pixels
    // spare the copy a second resampling.
    const float centreX = corners[0].x + (ex.x + ey.x) * 0.5f;
    const float centreY = corners[0].y + (ex.y + ey.y) * 0.5f;
    const SDL_Rect dst{static_cast<int>(std::lround(centreX - static_cast<float>(copy.width) * 0.5f)),
                       static_cast<int>(std::lround(centreY - static_cast<float>(copy.height) * 0.5f)),
                       copy.width, copy.height};
    SDL_RenderCopy(target_, copy.texture, nullptr, &dst);
    return true;
}

// Nearest-texel sampling, as SDL's own copies do by default. Each output pixel centre is
// taken back into the picture through the inverse of the two axes.
TransformedImages::Copy TransformedImages::make(const Key& key) const {
    const Uint32 tint[4] = {key.colour >> 24, key.colour >> 16 & 0xff, key.colour >> 8 & 0xff,
                            key.colour & 0xff};
    // The key's rounded axes are used, not the caller's exact ones, so equal keys stand for the
    // same copy.
    const float exX = static_cast<float>(key.axes[0]) / axisSteps;
    const float exY = static_cast<float>(key.axes[1]) / axisSteps;
    const float eyX = static_cast<float>(key.axes[2]) / axisSteps;
    const float eyY = static_cast<float>(key.axes[3]) / axisSteps;
    const float det = exX * eyY - eyX * exY;
    Copy copy;
    copy.width = pixelsFor(std::fabs(exX) + std::fabs(eyX));
    copy.height = pixelsFor(std::fabs(exY) + std::fabs(eyY));
    // det is the signed area of the parallelogram; near zero the axes have no usable inverse.
    if (copy.width <= 0 || copy.height <= 0 || std::fabs(det) < 1e-6f) return copy;

    const SDL_Surface* from = key.pixels;
    const SDL_Rect& src = key.source;
    std::vector<Uint32> out(static_cast<std::size_t>(copy.width) * static_cast<std::size_t>(copy.height), 0);
    bool opaque = true;
    const float halfW = static_cast<float>(copy.width) * 0.5f;
    const float halfH = static_cast<float>(copy.height) * 0.5f;
    for (int y = 0; y < copy.height; ++y) {
        const float py = static_cast<float>(y) + 0.5f - halfH;
        for (int x = 0; x < copy.width; ++x) {
            // Measured from the copy's centre: at 44 pixels wide, x = 0 gives -21.5, which for an
            // upright picture makes s about 0.011, the first texel of a source 22 wide.
            const float px = static_cast<float>(x) + 0.5f - halfW;
            // Fractions along the picture's x axis (left to right) and y axis (bottom to top).
            const float s = (px * eyY - eyX * py) / det + 0.5f;
            const float t = (exX * py - px * exY) / det + 0.5f;
            if (!(s >= 0.0f && s < 1.0f && t >= 0.0f && t < 1.0f)) {
                opaque = false;
                continue;
            }
            const int tx = src.x + std::min(src.w - 1, static_cast<int>(s * static_cast<float>(src.w)));
            // The picture's rows run downwards while t runs upwards. At t = 0 the product is
            // src.h, one past the last row, so min() is needed.
            const int ty =
                src.y + std::min(src.h - 1, static_cast<int>((1.0f - t) * static_cast<float>(src.h)));
            if (tx < 0 || ty < 0 || tx >= from->w || ty >= from->h) {
                opaque = false;
                continue;
            }
            // Reads four bytes with alpha on top, so the picture must be in a 32-bit ARGB layout.
            // The pitch is in bytes and may exceed the width times 4.
            Uint32 texel = 0;
            std::memcpy(&texel, static_cast<const Uint8*>(from->pixels) + ty * from->pitch + tx * 4,
                        sizeof texel);
            // A tint of 255 leaves a channel as it is; 200 under a tint of 128 becomes 25600 / 255
            // = 100, rounded down.
            const Uint32 r = (texel >> 16 & 0xff) * tint[0] / 255;
            const Uint32 g = (texel >> 8 & 0xff) * tint[1] / 255;
            const Uint32 b = (texel & 0xff) * tint[2] / 255;
            const Uint32 a = (texel >> 24) * tint[3] / 255;
            if (a != 255) opaque = false;
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(copy.width) +
                static_cast<std::size_t>(x)] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    copy.texture = SDL_CreateTexture(target_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, copy.width,
                                     copy.height);
    if (copy.texture == nullptr) {
        copy.failed = true;
        return copy;
    }
    SDL_UpdateTexture(copy.texture, nullptr, out.data(), copy.width * 4);
    // Blending what has no see-through pixel would only cost time.
    SDL_SetTextureBlendMode(copy.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return copy;
}

void TransformedImages::endFrame() {
    ++frame_;
    std::size_t keptLonger = 0;
    std::erase_if(copies_, [this, &keptLonger](auto& entry) {
        // frame_ has already moved on, so a copy drawn in the frame just ended has 1 here; the
        // limit of 2 lets it miss one frame.
        const unsigned unused = frame_ - entry.second.lastUsed;
        if (unused <= 2) return false;
        // Small upright copies come back: a counting label's digits, a blinking button. A
        // bounded number of them waits longer, so a count-up does not remake its digits.
        const Key& key = entry.first;
        const bool upright = key.axes[1] == 0 && key.axes[2] == 0;
        const bool small = entry.second.width * entry.second.height <= kSmallCopyPixels;
        // The count starts anew at each call, and places are given in the map's order, not by age.
        if (upright && small && unused <= kSmallCopyFrames && keptLonger < kSmallCopies) {
            ++keptLonger;
            return false;
        }
        if (entry.second.texture != nullptr) SDL_DestroyTexture(entry.second.texture);
        return true;
    });
}

}  // namespace lumo::desktop
