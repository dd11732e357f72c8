// Touches, keys and the Java side's calls into the game.
#include "GameAccess.h"
#include "RunnerState.h"
#include "app/SceneSearch.h"
#include "bridge/GameEntryPoints.h"
#include "engine/object.h"
#include "engine/stage.h"
#include "pieces/LumoPendingPoint.h"
#include "scenes/common/LumoBoardScene.h"

namespace lumo::script {

using SceneSearch::topmostShownWidget;
using SceneSearch::worldCentre;
namespace {

// Taps and drags use the same touch id, and all phases of one gesture must carry it to be taken as
// one finger.
constexpr int kDragTouchId = 0;
/// Frames between picking a piece up and moving it: the lift (0.06 s) has ended by then.
constexpr long kDragLiftFrames = 6;

// Both phases are sent with no frame between them, so the tap is complete before the stage steps
// again.
void tapAt(engine::Vec2 point) {
    engine::Stage& stage = engine::Stage::shared();
    stage.touchDesign(engine::TouchPhase::Began, kDragTouchId, point);
    stage.touchDesign(engine::TouchPhase::Ended, kDragTouchId, point);
}

}  // namespace

CommandError tapWidgetIn(const engine::Node& root, const std::string& name) {
    const engine::ui::Widget* widget = topmostShownWidget(root, name);
    if (widget == nullptr) return "no shown widget named '" + name + "'";
    tapAt(worldCentre(*widget));
    return std::nullopt;
}

// Plays a whole drag: finger down on the piece, wait for the lift, move, release. It steps frames
// itself, so the game goes on during the command. No error means the gesture was carried out, not
// that the piece was accepted at that cell.
CommandError dragPiece(RunnerState& s, int slot, int row, int col) {
    LumoBoardScene* scene = game::runningBoardScene();
    if (scene == nullptr) return std::string("'drag' needs a running game scene");
    if (slot < 0 || static_cast<std::size_t>(slot) >= scene->tray.size()) {
        return "no tray piece in slot " + std::to_string(slot);
    }
    // Held so that a piece removed while the frames run is still safe to look at.
    const engine::Retained<LumoPendingPoint> piece(scene->tray[static_cast<std::size_t>(slot)]);
    // The scene is held as well, since the frames stepped below may replace it and it is compared
    // and used afterwards.
    const engine::Retained<LumoBoardScene> keepScene(scene);
    engine::Stage& stage = engine::Stage::shared();

    const engine::Vec2 start = scene->toWorld(piece->touchRect.centre());
    stage.touchDesign(engine::TouchPhase::Began, kDragTouchId, start);
    // stepFrame advances 1/60 s, so six frames make 0.1 s, which is past the 0.06 s of the lift.
    s.stepFrames(kDragLiftFrames);

    // The frames may have changed the scene, so everything used below is checked again. On failure
    // the touch is still ended, or the finger would stay down for later commands.
    if (piece->anchorTile == nullptr || piece->parent() != scene || game::runningBoardScene() != scene) {
        stage.touchDesign(engine::TouchPhase::Ended, kDragTouchId, start);
        return "the piece of slot " + std::to_string(slot) + " left the tray during the drag";
    }
    // Read only after the lift, because the anchor tile's place on screen is what must end up on
    // the cell.
    const engine::Vec2 anchor = worldCentre(*piece->anchorTile);
    const engine::Vec2 cell = scene->toWorld(scene->getPointByRowCol(row, col));
    // The finger does not rest on the anchor tile, so it is moved by the distance the tile has to
    // travel. With start (100, 50), anchor (110, 90) and cell (200, 300), the distance is (90,
    // 210) and the target (190, 260).
    const engine::Vec2 target = start + (cell - anchor);
    stage.touchDesign(engine::TouchPhase::Moved, kDragTouchId, target);
    // Lets one frame run with the finger at the target before it is released.
    s.stepFrames(1);
    stage.touchDesign(engine::TouchPhase::Ended, kDragTouchId, target);
    return std::nullopt;
}

CommandError execute(RunnerState& s, const TouchInput& c) {
    // A gate that holds a value ends the command with that value: an error before launch, or
    // success without any touch once the main loop has ended. The other commands below use it in
    // the same way.
    if (auto gate = appGate(s, "touch")) return *gate;
    engine::Stage::shared().touchDesign(c.phase, c.id, {c.x, c.y});
    return std::nullopt;
}

CommandError execute(RunnerState& s, const Tap& c) {
    if (auto gate = appGate(s, "tap")) return *gate;
    tapAt({c.x, c.y});
    return std::nullopt;
}

CommandError execute(RunnerState& s, const TapWidget& c) {
    if (auto gate = appGate(s, "tap-widget")) return *gate;
    const engine::Stage& stage = engine::Stage::shared();
    // Checked before the search because a tap during a transition would have no effect and yet be
    // reported as done.
    if (stage.inTransition())
        return std::string("'tap-widget': a scene transition is running, touches are dropped");
    const engine::Scene* scene = stage.runningScene();
    if (scene == nullptr) return std::string("'tap-widget': no running scene");
    return tapWidgetIn(*scene, c.name);
}

CommandError execute(RunnerState& s, const Drag& c) {
    if (auto gate = appGate(s, "drag")) return *gate;
    return dragPiece(s, c.slot, c.row, c.col);
}

CommandError execute(RunnerState& s, const KeyInput& c) {
    if (auto gate = appGate(s, "key")) return *gate;
    // Only the release is sent; no key press goes before it.
    engine::Stage::shared().keyReleased(c.code);
    return std::nullopt;
}

CommandError execute(RunnerState& s, const VideoEvent& c) {
    if (auto gate = appGate(s, "video-event")) return *gate;
    GameEntryPoints::videoEvent(c.code);
    return std::nullopt;
}

CommandError execute(RunnerState& s, const QuitRequest&) {
    if (auto gate = appGate(s, "quit-request")) return *gate;
    GameEntryPoints::quitRequested();
    return std::nullopt;
}

CommandError execute(RunnerState& s, const ClickAds&) {
    if (auto gate = appGate(s, "click-ads")) return *gate;
    GameEntryPoints::adClicked();
    return std::nullopt;
}

}  // namespace lumo::script
