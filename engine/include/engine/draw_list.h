#pragma once
// What a frame looks like, as data. The node tree fills a DrawList in drawing order;
// the host replays it with a renderer of its own. The engine itself never draws.
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {

enum class DrawKind {
    Image,  ///< `source` of the image file `image`, stretched over the local box (0,0)-(size)
    Fill,   ///< a solid `colour` over the local box
    Text,   ///< `text` in a sans font of `fontSize` units, left-aligned, baseline at the box bottom
};

struct DrawCommand {
    DrawKind kind = DrawKind::Image;
    std::string image;      ///< resolved file path, for Image
    Rect source;            ///< pixel rectangle of the image, top-left origin, for Image
    Affine transform;       ///< local box to world (design units, y up)
    Size2 size;             ///< the local box
    Colour colour;          ///< tint and alpha (opacity already cascaded into `a`)
    std::string text;       ///< for Text
    float fontSize = 0.0f;  ///< for Text
    bool operator==(const DrawCommand&) const = default;
};

struct DrawList {
    std::vector<DrawCommand> commands;
    void clear() { commands.clear(); }
};

/// How a kept frame differs from the one before it (Stage::updateFrame). Any pixel that
/// differs lies under a command of `gone` or of a `fresh` range: every other command is
/// the one drawn last time, in the same order relative to the others.
struct FrameChanges {
    /// Commands [first, first + count) of the new list that were not drawn so last time.
    struct Range {
        std::size_t first = 0;
        std::size_t count = 0;
        bool operator==(const Range&) const = default;
    };
    /// Built afresh (the first frame, another scene shown): anything may differ, and
    /// `gone` and `fresh` are left empty.
    bool whole = true;
    std::vector<DrawCommand> gone;  ///< last frame's commands that are not drawn (there) now
    std::vector<Range> fresh;
    /// The new list's first `steady` commands are the last frame's first, unchanged.
    std::size_t steady = 0;
    [[nodiscard]] bool none() const { return !whole && gone.empty() && fresh.empty(); }
};

}  // namespace engine
