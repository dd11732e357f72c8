#pragma once
// A still screen should cost nothing: the host draws and presents only a frame that looks
// different from the last one drawn. The stage keeps its frame (plain data, its draw list)
// and says what changed in it, so a frame where one label changed costs that label.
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

    /// While a frame is drawn: how it differs from the frame on screen, or null when the
    /// window's pixels are not known to show that (the first frame, or after redrawNext).
    [[nodiscard]] const engine::FrameChanges* changes() const { return changes_; }

    [[nodiscard]] long drawn() const { return drawn_; }
    [[nodiscard]] long skipped() const { return skipped_; }
    [[nodiscard]] const engine::DrawList& lastDrawn() const;

private:
    Draw draw_;
    engine::DrawList notices_;
    engine::Size2 lastSize_;
    engine::Vec2 lastOrigin_;
    bool haveLast_ = false;
    const engine::FrameChanges* changes_ = nullptr;
    long drawn_ = 0;
    long skipped_ = 0;
};

}  // namespace lumo::desktop
