#pragma once
// Replays the engine's draw lists on the page's 2D canvas. Each frame is packed into one
// array of numbers (page/lumo-canvas.js copies it out of the module's memory and
// page/lumo-draw.js decodes it); the frame's fit in the canvas, the flip to y down and the
// text scale are worked out here. A frame that packs exactly as the one before is not drawn
// again.
#include <string>
#include <unordered_map>
#include <vector>

#include "draw_layout.h"
#include "engine/draw_list.h"
#include "frame_fit.h"

namespace lumo::web {

class CanvasRenderer {
public:
    /// The canvas in device pixels.
    void setCanvasSize(int width, int height);
    /// The next frame is drawn even if it looks the same (a resize, an image that arrived).
    void invalidate() { previous_.clear(); }

    /// Draws the list, `designSize` being the visible size in design units.
    void present(const engine::DrawList& list, engine::Size2 designSize, engine::Vec2 visibleOrigin);

    /// The fit of the view's frame in the canvas used by the last frame.
    [[nodiscard]] const host::FrameFit& fit() const { return fit_; }
    /// Frames handed to the canvas so far.
    [[nodiscard]] long drawnFrames() const { return drawn_; }

private:
    int stringId(const std::string& text);
    void pack(const engine::DrawList& list, engine::Size2 designSize, engine::Vec2 visibleOrigin);

    int canvasWidth_ = 1;
    int canvasHeight_ = 1;
    host::FrameFit fit_;
    std::unordered_map<std::string, int> strings_;
    std::vector<float> packed_;
    std::vector<float> previous_;
    long drawn_ = 0;
};

}  // namespace lumo::web
