#include "keyboard_play.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "app/GameFace.h"
#include "engine/stage.h"
#include "escape_key.h"
#include "model/GameRecords.h"

namespace lumo::host {
namespace {

/// Frames between picking a piece up and moving it: its lift (0.06 s) is over by then.
constexpr long kLiftFrames = 6;
constexpr float kCursorLine = 6.0f;
constexpr engine::Colour kCursorColour{255, 210, 90, 255};
constexpr engine::Colour kNoFitColour{235, 80, 80, 255};
/// Over the pieces and the preview, under the dialogs.
constexpr int kCursorOrder = 5000;

/// A frame around each cell the held piece would cover, in the board scene's units: gold
/// where the piece fits, red where it does not (the drop would send it home).
class PieceCursor : public engine::Node {
public:
    static PieceCursor* create() { return engine::create<PieceCursor>(); }
    bool init() override { return true; }
    /// The cells' centres relative to the anchor cell's (the node's position).
    void setCells(std::vector<engine::Vec2> cells, bool fits) {
        cells_ = std::move(cells);
        fits_ = fits;
        lookChanged();
    }
    [[nodiscard]] bool fits() const { return fits_; }
    void draw(engine::DrawList& out, const engine::Affine& world, float alpha) const override {
        const float cell = kCellSize;
        const float half = cell * 0.5f;
        const engine::Colour base = fits_ ? kCursorColour : kNoFitColour;
        const engine::Colour colour{base.r, base.g, base.b, static_cast<std::uint8_t>(base.a * alpha)};
        auto bar = [&](engine::Vec2 at, float x, float y, float w, float h) {
            engine::DrawCommand c;
            c.kind = engine::DrawKind::Fill;
            c.transform = world.then(engine::Affine{1, 0, 0, 1, at.x + x, at.y + y});
            c.size = {w, h};
            c.colour = colour;
            out.commands.push_back(std::move(c));
        };
        for (const engine::Vec2 at : cells_) {
            bar(at, -half, -half, cell, kCursorLine);
            bar(at, -half, half - kCursorLine, cell, kCursorLine);
            bar(at, -half, -half + kCursorLine, kCursorLine, cell - 2 * kCursorLine);
            bar(at, half - kCursorLine, -half + kCursorLine, kCursorLine, cell - 2 * kCursorLine);
        }
    }

private:
    std::vector<engine::Vec2> cells_{engine::Vec2{}};
    bool fits_ = true;
};

}  // namespace

KeyboardPlay::~KeyboardPlay() {
    if (holding()) putBack();
}

bool KeyboardPlay::gameTakesKeys() {
    return GameFace::boardTakesPlay();
}

bool KeyboardPlay::keyDown(PlayKey key) {
    if (!gameTakesKeys()) {
        if (holding()) putBack();
        return false;
    }
    switch (key) {
        case PlayKey::Piece1:
        case PlayKey::Piece2:
        case PlayKey::Piece3: {
            const int slot = static_cast<int>(key) - static_cast<int>(PlayKey::Piece1);
            const bool same = slot == slot_;
            if (holding()) putBack();
            if (!same) pick(slot);
            return true;
        }
        case PlayKey::Left:
            moveTarget(0, -1);
            return true;
        case PlayKey::Right:
            moveTarget(0, 1);
            return true;
        case PlayKey::Up:
            moveTarget(-1, 0);
            return true;
        case PlayKey::Down:
            moveTarget(1, 0);
            return true;
        case PlayKey::Drop:
            drop();
            return true;
    }
    return false;
}

void KeyboardPlay::pick(int slot) {
    const std::optional<engine::Vec2> home = GameFace::trayPiecePoint(slot);
    if (!home) return;
    slot_ = slot;
    cells_ = GameFace::pieceCells(slot);
    reach_ = reachOf(cells_);
    keepOnBoard();
    framesHeld_ = 0;
    lifted_ = false;
    start_ = *home;
    touch_ = start_;
    engine::Stage::shared().touchDesign(engine::TouchPhase::Began, kKeyboardTouch, start_);
    placeCursor();
}

void KeyboardPlay::putBack() {
    // As when the system takes a touch away: the piece goes home without a sound.
    engine::Stage::shared().touchDesign(engine::TouchPhase::Cancelled, kKeyboardTouch, touch_);
    forget();
}

void KeyboardPlay::drop() {
    if (!holding()) return;
    if (!lifted_) frame();  // not before the piece stands where the cursor is
    if (!lifted_) return;
    engine::Stage::shared().touchDesign(engine::TouchPhase::Ended, kKeyboardTouch, touch_);
    forget();
}

void KeyboardPlay::forget() {
    slot_ = -1;
    cells_.clear();
    lifted_ = false;
    if (cursor_) cursor_->removeFromParent();
    cursor_ = nullptr;
}

KeyboardPlay::Reach KeyboardPlay::reachOf(const std::vector<std::pair<int, int>>& cells) {
    Reach reach;
    for (const auto& [dr, dc] : cells) {
        reach.firstRow = std::max(reach.firstRow, -dr);
        reach.lastRow = std::min(reach.lastRow, kBoardRows - 1 - dr);
        reach.firstCol = std::max(reach.firstCol, -dc);
        reach.lastCol = std::min(reach.lastCol, kBoardCols - 1 - dc);
    }
    return reach;
}

void KeyboardPlay::keepOnBoard() {
    row_ = std::clamp(row_, reach_.firstRow, std::max(reach_.firstRow, reach_.lastRow));
    col_ = std::clamp(col_, reach_.firstCol, std::max(reach_.firstCol, reach_.lastCol));
}

void KeyboardPlay::moveTarget(int rows, int cols) {
    if (!holding()) return;
    row_ += rows;
    col_ += cols;
    keepOnBoard();
    placeCursor();
    if (lifted_) sendMove();
}

bool KeyboardPlay::fitsAtTarget() const {
    return holding() && GameFace::pieceFitsAt(slot_, row_, col_);
}

void KeyboardPlay::sendMove() {
    const engine::Node* board = GameFace::boardLayer();
    if (board == nullptr) return;
    touch_ = board->toWorld(GameFace::cellPoint(row_, col_)) - grip_;
    engine::Stage::shared().touchDesign(engine::TouchPhase::Moved, kKeyboardTouch, touch_);
}

void KeyboardPlay::frame() {
    if (!holding()) return;
    if (!gameTakesKeys()) {
        // A dialog opened or the scene went: the game has cancelled or will ignore the drag.
        putBack();
        return;
    }
    placeCursor();  // a line may have cleared under the piece
    if (lifted_ || ++framesHeld_ < kLiftFrames) return;
    // The game may not have taken the piece (input locked by an explosion, say).
    const std::optional<engine::Vec2> anchor = GameFace::liftedAnchor(slot_);
    if (!anchor) {
        putBack();
        return;
    }
    grip_ = *anchor - start_;
    lifted_ = true;
    sendMove();
}

void KeyboardPlay::placeCursor() {
    engine::Node* board = GameFace::boardLayer();
    if (board == nullptr || !holding()) return;
    if (!cursor_) {
        cursor_ = PieceCursor::create();
        if (!cursor_) return;
        board->addChild(cursor_.get(), kCursorOrder);
    }
    const engine::Vec2 anchor = GameFace::cellPoint(row_, col_);
    std::vector<engine::Vec2> cells;
    for (const auto& [dr, dc] : cells_) cells.push_back(GameFace::cellPoint(row_ + dr, col_ + dc) - anchor);
    cursor_->setPosition(anchor);
    static_cast<PieceCursor*>(cursor_.get())->setCells(std::move(cells), fitsAtTarget());
}

bool KeyboardPlay::targetFits() const {
    return cursor_ && static_cast<const PieceCursor*>(cursor_.get())->fits();
}

void KeyboardPlay::mouseDown() {
    if (holding()) putBack();
}

bool KeyboardPlay::escape() {
    if (!holding()) return escapeWayOut();
    putBack();
    return true;
}

}  // namespace lumo::host
