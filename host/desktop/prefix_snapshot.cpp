/*
 * Saves repeated drawing by keeping the unchanged head of a draw list as a texture. cover works
 * out how many leading commands are steady, from the caller's count or from the last list's
 * hashes, then checks whether the picture still holds, has remake paint a new one through the draw
 * callback if needed, and copies it to the output. The caller draws the commands from the returned
 * index on. An empty kept_ means that no picture is valid, even while the texture itself still
 * exists.
 */
#include "prefix_snapshot.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <string>
#include <string_view>

namespace lumo::desktop {
namespace {

// Fewer steady commands than this draw faster than a frame-sized copy.
constexpr std::size_t minimumCommands = 3;
// The picture is remade to cover more once this many more commands have stayed the same.
constexpr std::size_t growthStep = 8;

// Word by word: it runs over every command of every drawn frame.
class Mix {
public:
    void add(std::uint64_t v) {
        // The multiplication carries differences only towards the high bits; the shift after it
        // brings them back down. Chaining through value_ makes the order of the fields count.
        value_ = (value_ ^ v) * 0x9e3779b97f4a7c15ull;
        value_ ^= value_ >> 29;
    }
    // The bits are hashed, so 0.0 and -0.0 differ here although same() takes them as equal. That
    // can only make the steady count shorter.
    void add(float f) { add(std::uint64_t{std::bit_cast<std::uint32_t>(f)}); }
    void add(const std::string& s) { add(std::uint64_t{std::hash<std::string_view>{}(s)}); }
    [[nodiscard]] std::uint64_t value() const { return value_; }

private:
    std::uint64_t value_ = 0xcbf29ce484222325ull;
};

std::uint64_t hashOf(const engine::DrawCommand& c) {
    Mix h;
    h.add(std::uint64_t{static_cast<unsigned>(c.kind)});
    h.add(c.image);
    h.add(c.text);
    for (float f : {c.source.origin.x, c.source.origin.y, c.source.size.width, c.source.size.height,
                    c.transform.a, c.transform.b, c.transform.c, c.transform.d, c.transform.tx,
                    c.transform.ty, c.size.width, c.size.height, c.fontSize}) {
        h.add(f);
    }
    // One byte per channel: r 1, g 2, b 3, a 4 becomes 0x01020304.
    h.add(std::uint64_t{c.colour.r} << 24 | std::uint64_t{c.colour.g} << 16 | std::uint64_t{c.colour.b} << 8 |
          c.colour.a);
    return h.value();
}

// Numbers come first and strings last, so most differences are found cheaply. A field that affects
// drawing has to be compared here as well as hashed above, or a change in it would leave an old
// picture on screen.
bool same(const engine::DrawCommand& a, const engine::DrawCommand& b) {
    const engine::Affine& s = a.transform;
    const engine::Affine& t = b.transform;
    return a.kind == b.kind && a.colour == b.colour && s.a == t.a && s.b == t.b && s.c == t.c && s.d == t.d &&
           s.tx == t.tx && s.ty == t.ty && a.size.width == b.size.width && a.size.height == b.size.height &&
           a.source.origin.x == b.source.origin.x && a.source.origin.y == b.source.origin.y &&
           a.source.size.width == b.source.size.width && a.source.size.height == b.source.size.height &&
           a.fontSize == b.fontSize && a.image == b.image && a.text == b.text;
}

}  // namespace

bool PrefixSnapshot::Placement::operator==(const Placement& o) const {
    return outputWidth == o.outputWidth && outputHeight == o.outputHeight && scale == o.scale &&
           left == o.left && bottom == o.bottom && originX == o.originX && originY == o.originY &&
           clip.x == o.clip.x && clip.y == o.clip.y && clip.w == o.clip.w && clip.h == o.clip.h;
}

PrefixSnapshot::~PrefixSnapshot() {
    if (picture_ != nullptr) SDL_DestroyTexture(picture_);
}

void PrefixSnapshot::release() {
    if (picture_ != nullptr) SDL_DestroyTexture(picture_);
    picture_ = nullptr;
    // clear alone would keep the vector's memory. The hashes stay, so the next cover can rebuild
    // the picture at once if the list is still steady.
    kept_.clear();
    kept_.shrink_to_fit();
}

std::size_t PrefixSnapshot::cover(const engine::DrawList& list, const Placement& placement,
                                  const DrawRange& draw, const SDL_Rect* within,
                                  std::optional<std::size_t> knownSteady) {
    std::size_t steady = 0;
    bool matches = false;
    if (knownSteady) {
        // After any cover the picture is none or that of the list's start, so it still is
        // if it stands for no more than the steady commands.
        steady = *knownSteady;
        // This list is not hashed, so the stored hashes would belong to an older one. Emptying
        // them makes the next hashed call start from a steady count of 0.
        lastHashes_.clear();
        // A picture of 10 commands holds with 12 steady ones, but not with 8.
        matches = !kept_.empty() && placement == placement_ && kept_.size() <= steady;
    } else {
        hashes_.clear();
        for (const engine::DrawCommand& c : list.commands) hashes_.push_back(hashOf(c));
        const std::size_t comparable = std::min(hashes_.size(), lastHashes_.size());
        while (steady < comparable && hashes_[steady] == lastHashes_[steady]) ++steady;
        // This list's hashes become the ones to compare next time, and the old buffer is reused
        // without a new allocation.
        std::swap(hashes_, lastHashes_);
        matches = stillMatches(list, placement);
    }
    // A valid picture of 5 commands is remade at 13 steady ones, not at 12, so that a slowly
    // growing start does not cause a remake every frame.
    const bool grown = steady >= std::max(minimumCommands, kept_.size() + growthStep);
    if (!matches || grown) {
        // A picture that no longer matches is no use; one that could cover more is remade.
        if (steady < minimumCommands || !remake(list, steady, placement, draw)) {
            // remake empties kept_ before it can fail, so a failed attempt also ends in the 0 that
            // has the caller draw everything.
            if (!matches) kept_.clear();
            if (kept_.empty()) return 0;
        }
    }
    SDL_RenderSetClipRect(target_, within);
    // Only the area: a clip alone still has the software renderer go over the whole picture.
    SDL_RenderCopy(target_, picture_, within, within);
    return kept_.size();
}

bool PrefixSnapshot::stillMatches(const engine::DrawList& list, const Placement& placement) const {
    // The length check also keeps std::equal from reading past the end of a shorter list.
    if (kept_.empty() || !(placement == placement_) || list.commands.size() < kept_.size()) return false;
    return std::equal(kept_.begin(), kept_.end(), list.commands.begin(), same);
}

bool PrefixSnapshot::remake(const engine::DrawList& list, std::size_t count, const Placement& placement,
                            const DrawRange& draw) {
    // Emptied first, so that every early return leaves the picture marked as invalid.
    kept_.clear();
    if (picture_ != nullptr &&
        (pictureWidth_ != placement.outputWidth || pictureHeight_ != placement.outputHeight)) {
        SDL_DestroyTexture(picture_);
        picture_ = nullptr;
    }
    if (picture_ == nullptr) {
        picture_ = SDL_CreateTexture(target_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     placement.outputWidth, placement.outputHeight);
        if (picture_ == nullptr) return false;
        pictureWidth_ = placement.outputWidth;
        pictureHeight_ = placement.outputHeight;
        // The copy replaces what is on the output, black bars included, instead of blending with
        // it.
        SDL_SetTextureBlendMode(picture_, SDL_BLENDMODE_NONE);
    }
    // Remembered because the renderer may already be drawing into a texture; it is put back once
    // the picture is done.
    SDL_Texture* output = SDL_GetRenderTarget(target_);
    if (SDL_SetRenderTarget(target_, picture_) != 0) return false;
    SDL_RenderSetClipRect(target_, nullptr);
    // Opaque black fills the whole picture and remains as the bars outside the frame's clip.
    SDL_SetRenderDrawColor(target_, 0, 0, 0, 255);
    SDL_RenderClear(target_);
    SDL_RenderSetClipRect(target_, &placement.clip);
    draw(0, count);
    SDL_RenderSetClipRect(target_, nullptr);
    SDL_SetRenderTarget(target_, output);

    // Recorded only after the drawing, and as copies, since the caller may refill its list.
    // `count` must not exceed the list's length.
    kept_.assign(list.commands.begin(), list.commands.begin() + static_cast<std::ptrdiff_t>(count));
    placement_ = placement;
    return true;
}

}  // namespace lumo::desktop
