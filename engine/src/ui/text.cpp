/*
 * Draws the background and then queues one text command with the string, font size and box. Text
 * that could not show, being empty, without a font size or faded to alpha 0, queues nothing.
 */
#include "engine/ui/widget.h"
#include "widget_drawing.h"

namespace engine::ui {

void Text::draw(DrawList& out, const Affine& world, float alpha) const {
    Widget::draw(out, world, alpha);
    const Colour colour = detail::faded(colour_, alpha);
    if (text_.empty() || fontSize_ <= 0.0f || colour.a == 0) return;
    DrawCommand command;
    command.kind = DrawKind::Text;
    command.transform = world;
    command.size = contentSize();
    command.colour = colour;
    command.text = text_;
    command.fontSize = fontSize_;
    out.commands.push_back(std::move(command));
}

}  // namespace engine::ui
