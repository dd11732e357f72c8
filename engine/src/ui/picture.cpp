/*
 * Shows one image stretched over the widget's box: setImage resolves the reference and keeps the
 * result in look_, which draw reuses above the background.
 */
#include "engine/ui/widget.h"
#include "widget_drawing.h"

namespace engine::ui {

void Picture::setImage(ImageRef image) {
    image_ = std::move(image);
    look_ = resolveImage(image_);
    detail::adoptImageSize(*this, look_);
    lookChanged();
}

void Picture::draw(DrawList& out, const Affine& world, float alpha) const {
    Widget::draw(out, world, alpha);
    detail::drawImage(out, look_, look_.source, world, contentSize(), detail::faded(Colour{}, alpha));
}

}  // namespace engine::ui
