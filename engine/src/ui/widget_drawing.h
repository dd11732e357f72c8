#pragma once
// Drawing helpers shared by the widget kinds.
#include <algorithm>
#include <cmath>

#include "engine/ui/widget.h"

namespace engine::ui::detail {

/// `c` with its alpha scaled by the cascaded opacity `alpha` (0..1).
inline Colour faded(Colour c, float alpha) {
    const float a = std::clamp(alpha, 0.0f, 1.0f) * static_cast<float>(c.a);
    c.a = static_cast<std::uint8_t>(std::lround(a));
    return c;
}

inline Affine translated(const Affine& world, Vec2 by) {
    Affine shift;
    shift.tx = by.x;
    shift.ty = by.y;
    return world.then(shift);
}

/// Appends `look` (or the part of it given by `source`) stretched over `size`.
inline void drawImage(DrawList& out, const ResolvedImage& look, const Rect& source, const Affine& world,
                      Size2 size, Colour colour) {
    if (look.path.empty() || colour.a == 0 || size.width <= 0.0f || size.height <= 0.0f) return;
    DrawCommand command;
    command.kind = DrawKind::Image;
    command.image = look.path;
    command.source = source;
    command.transform = world;
    command.size = size;
    command.colour = colour;
    out.commands.push_back(std::move(command));
}

/// A widget made in code takes its image's size until someone gives it one.
inline void adoptImageSize(Node& node, const ResolvedImage& look) {
    if (node.contentSize() == Size2{} && !look.path.empty()) node.setContentSize(look.source.size);
}

}  // namespace engine::ui::detail
