/*
 * Draws the stage's kept frame only when it or the view differs from what was drawn last, and
 * counts both outcomes.
 */
#include "changed_frames.h"

#include <algorithm>

#include "engine/stage.h"
#include "notice_overlay.h"

namespace lumo::desktop {

bool sameCommand(const engine::DrawCommand& a, const engine::DrawCommand& b) {
    return a == b;
}

bool sameFrame(const engine::DrawList& a, const engine::DrawList& b) {
    // With both ends given, lists of different lengths compare unequal, with no read past the
    // shorter one.
    return std::equal(a.commands.begin(), a.commands.end(), b.commands.begin(), b.commands.end(),
                      sameCommand);
}

bool ChangedFrames::show() {
    engine::Stage& stage = engine::Stage::shared();
    const engine::View& view = stage.view();
    notices_.clear();
    notice::drawOver(notices_, view.visibleSize());
    const engine::FrameChanges& changes = stage.updateFrame(&notices_);
    const engine::Size2 size = view.visibleSize();
    const engine::Vec2 origin = view.visibleOrigin();
    const bool sameView =
        haveLast_ && size == lastSize_ && origin.x == lastOrigin_.x && origin.y == lastOrigin_.y;
    if (sameView && changes.none()) {
        ++skipped_;
        return false;
    }
    lastSize_ = size;
    lastOrigin_ = origin;
    haveLast_ = true;
    // Null also when the view moved or the whole frame changed, so draw_ then has no partial
    // changes to rely on. It is cleared after the call because it points at what updateFrame
    // returned for this frame.
    changes_ = sameView && !changes.whole ? &changes : nullptr;
    draw_(stage.keptFrame(), size, origin);
    changes_ = nullptr;
    ++drawn_;
    return true;
}

const engine::DrawList& ChangedFrames::lastDrawn() const {
    return engine::Stage::shared().keptFrame();
}

}  // namespace lumo::desktop
