/*
 * Computes the zoom and offsets that centre a frame in an output, and a starting zoom for a
 * window.
 */
#include "frame_fit.h"

#include <algorithm>
#include <cmath>

namespace lumo::host {

FrameFit fitFrame(engine::Size2 frame, int outputWidth, int outputHeight) {
    FrameFit fit;
    if (frame.width <= 0 || frame.height <= 0 || outputWidth <= 0 || outputHeight <= 0) return fit;
    // The tighter side decides: 400 x 800 in 1000 x 1000 gives min(2.5, 1.25) = 1.25, with offsets
    // 250 and 0.
    fit.zoom = std::min(static_cast<float>(outputWidth) / frame.width,
                        static_cast<float>(outputHeight) / frame.height);
    fit.offsetX = (static_cast<float>(outputWidth) - frame.width * fit.zoom) * 0.5f;
    fit.offsetY = (static_cast<float>(outputHeight) - frame.height * fit.zoom) * 0.5f;
    return fit;
}

float zoomToFitScreen(engine::Size2 frame, int usableWidth, int usableHeight, int margin) {
    const float width = static_cast<float>(usableWidth - 2 * margin);
    const float height = static_cast<float>(usableHeight - 2 * margin);
    if (frame.width <= 0 || frame.height <= 0 || width <= 0 || height <= 0) return 1.0f;
    // With 1000 usable pixels for a height of 1920 the ratio is 0.5208, which is floored to 0.52,
    // so the window never outgrows the space by rounding.
    const float zoom = std::min({1.0f, width / frame.width, height / frame.height});
    // Never so small that the window disappears on a tiny or misreported screen.
    return std::max(0.1f, std::floor(zoom * 100.0f) / 100.0f);
}

}  // namespace lumo::host
