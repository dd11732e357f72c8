/*
 * Turns the stage's schedule into the loop's next wait and remembers the due time it slept
 * towards, which catchUp then uses as its limit.
 */
#include "frame_pacing.h"

#include <algorithm>

namespace lumo::desktop {

NextFrame FramePacing::afterFrame(std::optional<double> stageDue, bool hostAnimating, double frameInterval,
                                  double spent) {
    const bool afterInput = framesAfterInput_ > 0;
    if (afterInput) --framesAfterInput_;
    sleptUntilDue_.reset();
    const double restOfFrame = std::max(0.0, frameInterval - spent);
    if (afterInput || hostAnimating || (stageDue && *stageDue < frameInterval)) return {restOfFrame, false};
    if (!stageDue) return {std::nullopt, true};
    sleptUntilDue_ = stageDue;
    // Both times count from the frame's start: 2.0 s due with 0.5 s spent leaves 1.5 s.
    return {std::max(0.0, *stageDue - spent), true};
}

double FramePacing::catchUp(double sinceFrame) const {
    if (!sleptUntilDue_) return 0.0;
    return std::clamp(sinceFrame, 0.0, *sleptUntilDue_);
}

}  // namespace lumo::desktop
