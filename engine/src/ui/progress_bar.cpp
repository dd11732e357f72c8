/*
 * Shows the left part of an image in proportion to a percentage, over the widget's background.
 */
#include <algorithm>
#include <cmath>

#include "engine/ui/widget.h"
#include "widget_drawing.h"

namespace engine::ui {

void ProgressBar::setImage(ImageRef image) {
    image_ = std::move(image);
    look_ = resolveImage(image_);
    detail::adoptImageSize(*this, look_);
    lookChanged();
}

void ProgressBar::setPercent(float p) {
    // NaN is tested first because clamp would let it through, and it would then spoil the widths
    // in draw.
    percent_ = std::isnan(p) ? 0.0f : std::clamp(p, 0.0f, 100.0f);
    lookChanged();
}

void ProgressBar::draw(DrawList& out, const Affine& world, float alpha) const {
    Widget::draw(out, world, alpha);
    const float fraction = percent_ / 100.0f;
    // Source and box shrink together, so the image is cut off, not squeezed: at 25 percent a 200
    // pixel wide source gives its left 50.
    Rect source = look_.source;
    source.size.width *= fraction;
    const Size2 box{contentSize().width * fraction, contentSize().height};
    detail::drawImage(out, look_, source, world, box, detail::faded(Colour{}, alpha));
}

}  // namespace engine::ui
