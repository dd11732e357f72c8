/*
 * Builds a draw list of at most one image command, which the caller draws; an empty list means
 * there is no picture to show.
 */
#include "launch_screen.h"

#include <algorithm>

#include "core/GameConfig.h"
#include "engine/assets.h"

namespace lumo::desktop {

engine::DrawList launchScreen(const std::string& picture, engine::Size2 pictureSize, engine::Size2 frame) {
    engine::DrawList list;
    if (picture.empty() || pictureSize.width <= 0.0f || pictureSize.height <= 0.0f) return list;
    // The larger ratio covers both sides and the overhang is cut evenly: a 1000x2000 picture in a
    // 1920x1080 frame gets max(1.92, 0.54) = 1.92, so it is 3840 high and ty is -1380.
    const float scale = std::max(frame.width / pictureSize.width, frame.height / pictureSize.height);
    engine::DrawCommand c;
    c.kind = engine::DrawKind::Image;
    c.image = picture;
    c.size = pictureSize;
    c.transform.a = scale;
    c.transform.d = scale;
    c.transform.tx = (frame.width - pictureSize.width * scale) * 0.5f;
    c.transform.ty = (frame.height - pictureSize.height * scale) * 0.5f;
    list.commands.push_back(std::move(c));
    return list;
}

engine::DrawList gameLaunchScreen(engine::Size2 frame) {
    const std::optional<std::string> path = engine::Assets::shared().find(GameConfig::launchPicture);
    if (!path) return {};
    // Only the size is needed here, as the command names the picture by its path.
    const std::optional<engine::ImageSize> size = engine::probeImageSize(*path);
    if (!size) return {};
    return launchScreen(*path, {static_cast<float>(size->width), static_cast<float>(size->height)}, frame);
}

}  // namespace lumo::desktop
