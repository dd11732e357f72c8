#pragma once
// Where the frame sits in an output of some pixel size: uniformly scaled to fit and
// centred, black bars around it. Drawing and touch mapping share it so they agree.
#include "engine/geometry.h"

namespace lumo::host {

struct FrameFit {
    float zoom = 1.0f;     ///< output pixels per frame pixel
    float offsetX = 0.0f;  ///< output pixels left of the frame
    float offsetY = 0.0f;  ///< output pixels above the frame

    /// Output (window) pixels to frame pixels; both top-left origin, y down.
    [[nodiscard]] engine::Vec2 toFrame(engine::Vec2 output) const {
        return {(output.x - offsetX) / zoom, (output.y - offsetY) / zoom};
    }
};

/// The largest uniform zoom at which `frame` fits in `outputWidth` x `outputHeight`.
FrameFit fitFrame(engine::Size2 frame, int outputWidth, int outputHeight);

/// A zoom that makes a `frame`-sized window fit `usable` screen pixels less `margin` on each
/// side; at most 1, and rounded down to a hundredth so the window size is predictable.
float zoomToFitScreen(engine::Size2 frame, int usableWidth, int usableHeight, int margin);

}  // namespace lumo::host
