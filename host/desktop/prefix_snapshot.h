#pragma once
// For software renderers: the leading commands of a frame that did not change since the
// last one (the backdrop, the board) kept as one picture. A frame whose list starts with
// the same commands copies that picture instead of drawing them again, and draws only the
// rest. The commands it stands for are kept and compared in full, so a changed command is
// never taken for an unchanged one; hashes only choose how many commands are worth keeping.
#include <SDL_rect.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/draw_list.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace lumo::desktop {

class PrefixSnapshot {
public:
    /// Everything besides the commands that decides where they land.
    struct Placement {
        int outputWidth = 0, outputHeight = 0;
        float scale = 0, left = 0, bottom = 0, originX = 0, originY = 0;
        SDL_Rect clip{};  ///< the frame's rectangle on the output
        bool operator==(const Placement& o) const;
    };
    /// Draws commands [first, last) of the list onto the current target, clipped to the frame.
    using DrawRange = std::function<void(std::size_t first, std::size_t last)>;

    /// `target` is not owned and must outlive this object.
    explicit PrefixSnapshot(SDL_Renderer* target) : target_(target) {}
    ~PrefixSnapshot();
    PrefixSnapshot(const PrefixSnapshot&) = delete;
    PrefixSnapshot& operator=(const PrefixSnapshot&) = delete;

    /// Puts the picture of the list's first N commands on the output, whole (black bars
    /// included), remaking it first when the list's steady start changed, and returns N.
    /// 0 when no start is steady: the caller then clears the output and draws every command.
    /// With `within`, the picture is put there only. `steady`, when the caller knows it: how
    /// many of the list's first commands are those of the list covered last (nothing is
    /// compared then).
    std::size_t cover(const engine::DrawList& list, const Placement& placement, const DrawRange& draw,
                      const SDL_Rect* within = nullptr, std::optional<std::size_t> steady = std::nullopt);

    /// Frees the picture (a window-sized texture); the next cover makes a new one.
    void release();

    /// Commands the picture stands for (0: none).
    [[nodiscard]] std::size_t size() const { return kept_.size(); }

private:
    bool remake(const engine::DrawList& list, std::size_t count, const Placement& placement,
                const DrawRange& draw);
    [[nodiscard]] bool stillMatches(const engine::DrawList& list, const Placement& placement) const;

    SDL_Renderer* target_;
    SDL_Texture* picture_ = nullptr;
    int pictureWidth_ = 0, pictureHeight_ = 0;
    Placement placement_;
    std::vector<engine::DrawCommand> kept_;  // what the picture shows
    std::vector<std::uint64_t> lastHashes_, hashes_;
};

}  // namespace lumo::desktop
