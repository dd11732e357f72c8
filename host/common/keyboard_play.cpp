#include "keyboard_play.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "GameAccess.h"
#include "board/BoardRules.h"
#include "core/GameRecords.h"
#include "engine/stage.h"
#include "escape_key.h"
#include "pieces/LumoPendingPoint.h"
#include "scenes/common/LumoBoardScene.h"

namespace lumo::host {
namespace {

namespace game = script::game;
/// Frames between picking a piece up and moving it: its lift (0.06 s) is over by then.
constexpr long kLiftFrames = 6;
constexpr float kCursorLine = 6.0f;
constexpr engine::Colour kCursorColour{255, 210, 90, 255};
constexpr engine::Colour kNoFitColour{235, 80, 80, 255};
/// Over the pieces and the preview, under the dialogs.
constexpr int kCursorOrder = 5000;

engine::Vec2 centreOf(const engine::Node& node) {
    const engine::Size2 size = node.contentSize();
    return node.toWorld({size.width * 0.5f, size.height * 0.5f});
}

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

/// The tray's piece standing in the slot-th third (0 left, 2 right) of the board's width: the
/// tray drops pieces as they are placed, so their order alone would shift under the keys.
LumoPendingPoint* pieceInSlot(const LumoBoardScene& scene, int slot) {
    const float left = scene.getPointByRowCol(0, 0).x - kCellSize * 0.5f;
    const float right = scene.getPointByRowCol(0, kBoardCols - 1).x + kCellSize * 0.5f;
    const float third = (right - left) / 3.0f;
    for (LumoPendingPoint* piece : scene.tray) {
        if (piece == nullptr || piece->parent() != &scene) continue;
        const int at = std::clamp(static_cast<int>((piece->touchRect.centre().x - left) / third), 0, 2);
        if (at == slot) return piece;
    }
    return nullptr;
}

/// The filled cells of the piece's shape as (row, col) offsets from its anchor cell.
std::vector<std::pair<int, int>> cellOffsets(const LumoPendingPoint& piece) {
    std::vector<std::pair<int, int>> offsets;
    if (piece.shape == nullptr) return offsets;
    for (int r = 0; r < LumoPendingHead::kSize; ++r) {
        for (int c = 0; c < LumoPendingHead::kSize; ++c) {
            if (piece.shape->hasTile(r, c)) offsets.emplace_back(r - piece.anchorRow, c - piece.anchorCol);
        }
    }
    return offsets;
}

}  // namespace

KeyboardPlay::~KeyboardPlay() {
    if (holding()) putBack();
}

bool KeyboardPlay::gameTakesKeys() {
    const engine::Stage& stage = engine::Stage::shared();
    return !stage.inTransition() && game::runningBoardScene() != nullptr && game::openDialogs().empty();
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
    LumoBoardScene* scene = game::runningBoardScene();
    LumoPendingPoint* piece = scene != nullptr ? pieceInSlot(*scene, slot) : nullptr;
    if (piece == nullptr) return;
    slot_ = slot;
    piece_ = piece;
    reach_ = reachOf(*piece);
    keepOnBoard();
    framesHeld_ = 0;
    lifted_ = false;
    start_ = scene->toWorld(piece->touchRect.centre());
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
    piece_ = nullptr;
    lifted_ = false;
    if (cursor_) cursor_->removeFromParent();
    cursor_ = nullptr;
}

KeyboardPlay::Reach KeyboardPlay::reachOf(const LumoPendingPoint& piece) {
    Reach reach;
    for (const auto& [dr, dc] : cellOffsets(piece)) {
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
    const LumoBoardScene* scene = game::runningBoardScene();
    if (scene == nullptr || !piece_) return false;
    // The game's own preview of this piece marks the cells; the test looks past it.
    BoardRules::BoardCells cells = scene->boardCells();
    for (BoardRules::CellState& cell : cells) {
        if (!cell.occupied) cell.previewed = false;
    }
    return BoardRules::fitAt(cells, LumoBoardScene::footprintOf(*piece_), row_, col_).fits;
}

void KeyboardPlay::sendMove() {
    LumoBoardScene* scene = game::runningBoardScene();
    if (scene == nullptr) return;
    touch_ = scene->toWorld(scene->getPointByRowCol(row_, col_)) - grip_;
    engine::Stage::shared().touchDesign(engine::TouchPhase::Moved, kKeyboardTouch, touch_);
}

void KeyboardPlay::frame() {
    if (!holding()) return;
    LumoBoardScene* scene = game::runningBoardScene();
    if (!gameTakesKeys() || scene == nullptr) {
        // A dialog opened or the scene went: the game has cancelled or will ignore the drag.
        putBack();
        return;
    }
    placeCursor();  // a line may have cleared under the piece
    if (lifted_ || ++framesHeld_ < kLiftFrames) return;
    // The game may not have taken the piece (input locked by an explosion, say).
    if (piece_->anchorTile == nullptr || piece_->parent() != scene || scene->selectedPiece != piece_.get()) {
        putBack();
        return;
    }
    grip_ = centreOf(*piece_->anchorTile) - start_;
    lifted_ = true;
    sendMove();
}

void KeyboardPlay::placeCursor() {
    LumoBoardScene* scene = game::runningBoardScene();
    if (scene == nullptr || !piece_) return;
    if (!cursor_) {
        cursor_ = PieceCursor::create();
        if (!cursor_) return;
        scene->addChild(cursor_.get(), kCursorOrder);
    }
    const engine::Vec2 anchor = scene->getPointByRowCol(row_, col_);
    std::vector<engine::Vec2> cells;
    for (const auto& [dr, dc] : cellOffsets(*piece_))
        cells.push_back(scene->getPointByRowCol(row_ + dr, col_ + dc) - anchor);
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
