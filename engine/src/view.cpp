/*
 * Maps between frame pixels and design units. The policy fixes one design dimension, scale_ holds
 * pixels per unit, and the other dimension shows as much as the frame allows.
 */
#include <cassert>

#include "engine/log.h"
#include "engine/stage.h"

namespace engine {

View::View(std::string name, Size2 framePixels, float zoom)
    : name_(std::move(name)), frame_(framePixels), zoom_(zoom), design_(framePixels) {}

void View::setFrameSize(Size2 pixels) {
    frame_ = pixels;
    // scale_ depends on the frame, so it is computed anew from the stored design size.
    setDesignResolution(design_.width, design_.height, policy_);
}

void View::setDesignResolution(float width, float height, FitPolicy policy) {
    assert(width > 0 && height > 0 && "the design resolution must be positive");
    if (!(width > 0 && height > 0)) return;
    design_ = {width, height};
    policy_ = policy;
    // A 1080 x 1920 frame with a fixed width of 540 gives scale 2 and a visible height of 960.
    scale_ = policy == FitPolicy::FixedWidth ? frame_.width / width : frame_.height / height;
    // Later methods divide by scale_, so it must be above 0; the negated test catches NaN too.
    if (!(scale_ > 0)) {
        logWarning("view: the frame has no size yet; showing the design size one to one");
        scale_ = 1.0f;
    }
}

Size2 View::visibleSize() const {
    if (policy_ == FitPolicy::FixedWidth) return {design_.width, frame_.height / scale_};
    return {frame_.width / scale_, design_.height};
}

Vec2 View::frameToDesign(Vec2 pixels) const {
    const Vec2 o = visibleOrigin();
    // The y axis flips: frame pixels count down from the top, design units up from the bottom.
    return {o.x + pixels.x / scale_, o.y + (frame_.height - pixels.y) / scale_};
}

Vec2 View::designToFrame(Vec2 design) const {
    const Vec2 o = visibleOrigin();
    return {(design.x - o.x) * scale_, frame_.height - (design.y - o.y) * scale_};
}

}  // namespace engine
