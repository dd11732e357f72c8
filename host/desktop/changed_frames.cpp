#include "changed_frames.h"

#include <algorithm>

#include "engine/stage.h"
#include "notice_overlay.h"

namespace lumo::desktop {
namespace {

bool sameAffine(const engine::Affine& a, const engine::Affine& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

bool sameRect(const engine::Rect& a, const engine::Rect& b) {
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size == b.size;
}

}  // namespace

bool sameCommand(const engine::DrawCommand& a, const engine::DrawCommand& b) {
    return a.kind == b.kind && a.colour == b.colour && sameAffine(a.transform, b.transform) &&
           a.size == b.size && sameRect(a.source, b.source) && a.fontSize == b.fontSize &&
           a.image == b.image && a.text == b.text;
}

bool sameFrame(const engine::DrawList& a, const engine::DrawList& b) {
    return std::equal(a.commands.begin(), a.commands.end(), b.commands.begin(), b.commands.end(),
                      sameCommand);
}

bool ChangedFrames::show() {
    engine::Stage& stage = engine::Stage::shared();
    const engine::View& view = stage.view();
    fresh_.clear();
    stage.render(fresh_);
    notice::drawOver(fresh_, view.visibleSize());
    const engine::Size2 size = view.visibleSize();
    const engine::Vec2 origin = view.visibleOrigin();
    if (haveLast_ && size == lastSize_ && origin.x == lastOrigin_.x && origin.y == lastOrigin_.y &&
        sameFrame(fresh_, last_)) {
        ++skipped_;
        return false;
    }
    const bool sameView =
        haveLast_ && size == lastSize_ && origin.x == lastOrigin_.x && origin.y == lastOrigin_.y;
    std::swap(fresh_, last_);
    lastSize_ = size;
    lastOrigin_ = origin;
    haveLast_ = true;
    drawnBefore_ = sameView ? &fresh_ : nullptr;
    draw_(last_, size, origin);
    drawnBefore_ = nullptr;
    ++drawn_;
    return true;
}

}  // namespace lumo::desktop
