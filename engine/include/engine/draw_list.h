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
};

struct DrawList {
    std::vector<DrawCommand> commands;
    void clear() { commands.clear(); }
};

}  // namespace engine
