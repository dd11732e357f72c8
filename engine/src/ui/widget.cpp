/*
 * Holds what the widget kinds share: resolving an image reference, finding a descendant by name,
 * and drawing the background. resolveImage turns a file or an atlas frame into a path and a source
 * rectangle, with an empty path for no image, which drawImage skips. find searches quietly, while
 * require also logs a miss with the layout's name.
 */
#include "engine/ui/widget.h"

#include "engine/assets.h"
#include "engine/frame_atlas.h"
#include "engine/log.h"
#include "widget_drawing.h"

namespace engine::ui {

namespace {

// Searches depth first, testing a child before what lies below it, and never tests `node` itself.
// With duplicate names the first in that order wins. It also descends through nodes that are not
// widgets.
Widget* findBelow(const Node& node, const std::string& name) {
    for (Node* child : node.children()) {
        auto* widget = dynamic_cast<Widget*>(child);
        if (widget != nullptr && widget->name() == name) return widget;
        if (Widget* found = findBelow(*child, name)) return found;
    }
    return nullptr;
}

std::string layoutLabel(const Widget& w) {
    return w.layoutFile().empty() ? "(no layout)" : w.layoutFile();
}

}  // namespace

ResolvedImage resolveImage(const ImageRef& ref) {
    // An empty name means that no image was asked for, so it is not logged.
    if (ref.name.empty()) return {};
    if (ref.source == ImageSource::Frame) {
        const AtlasFrame* frame = FrameAtlas::shared().find(ref.name);
        if (frame == nullptr) {
            logWarning("sprite frame '" + ref.name + "' not found");
            return {};
        }
        return {frame->image, frame->source};
    }
    const auto image = Assets::shared().findImage(ref.name);
    if (!image) {
        logWarning("image '" + ref.name + "' not found or unreadable");
        return {};
    }
    return {image->path,
            Rect{{0, 0}, {static_cast<float>(image->size.width), static_cast<float>(image->size.height)}}};
}

Widget* Widget::find(const std::string& name) const {
    return findBelow(*this, name);
}

Widget* Widget::require(const std::string& name) const {
    Widget* found = find(name);
    if (found == nullptr) logWarning(layoutLabel(*this) + ": missing widget '" + name + "'");
    return found;
}

void logWrongWidgetKind(const Widget& root, const std::string& name) {
    logWarning(layoutLabel(root) + ": widget '" + name + "' is not of the expected kind");
}

void Widget::draw(DrawList& out, const Affine& world, float alpha) const {
    const Colour fill = detail::faded(background_, alpha);
    // A fill that could not show queues no command; the kinds' own draw methods still go on after
    // this return.
    if (fill.a == 0 || contentSize().width <= 0.0f || contentSize().height <= 0.0f) return;
    DrawCommand command;
    command.kind = DrawKind::Fill;
    command.transform = world;
    command.size = contentSize();
    command.colour = fill;
    out.commands.push_back(std::move(command));
}

}  // namespace engine::ui
