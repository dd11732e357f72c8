#pragma once
// A still screen should cost nothing: the host steps the game every frame but draws and
// presents only a frame that looks different from the last one drawn. A frame is plain
// data (its draw list), so "looks the same" is an exact comparison of the lists.
#include <functional>

#include "engine/draw_list.h"
#include "engine/geometry.h"

namespace lumo::desktop {

[[nodiscard]] bool sameCommand(const engine::DrawCommand& a, const engine::DrawCommand& b);
[[nodiscard]] bool sameFrame(const engine::DrawList& a, const engine::DrawList& b);

class ChangedFrames {
public:
    /// Draws a frame: the list, the visible size in design units and its origin.
    using Draw = std::function<void(const engine::DrawList&, engine::Size2, engine::Vec2)>;
    explicit ChangedFrames(Draw draw) : draw_(std::move(draw)) {}

    /// Fills a frame from the stage and the host's notices, and draws it unless it matches
    /// the last one drawn. True when it was drawn.
    bool show();
    /// The next frame is drawn whatever it shows (the window lost or resized its pixels).
    void redrawNext() { haveLast_ = false; }

    /// While a frame is drawn: the frame on screen before it, or null when the window's
    /// pixels are not known to show it (the first frame, or after redrawNext).
    [[nodiscard]] const engine::DrawList* drawnBefore() const { return drawnBefore_; }

    [[nodiscard]] long drawn() const { return drawn_; }
    [[nodiscard]] long skipped() const { return skipped_; }
    [[nodiscard]] const engine::DrawList& lastDrawn() const { return last_; }

private:
    Draw draw_;
    engine::DrawList fresh_;
    engine::DrawList last_;
    engine::Size2 lastSize_;
    engine::Vec2 lastOrigin_;
    bool haveLast_ = false;
    const engine::DrawList* drawnBefore_ = nullptr;
    long drawn_ = 0;
    long skipped_ = 0;
};

}  // namespace lumo::desktop
