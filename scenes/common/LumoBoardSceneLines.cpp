// Full rows and columns: the line test, the clearing with its explosions, the points and
// the floating points label.
#include <algorithm>
#include <cstdint>

#include "board/LumoGameElement.h"
#include "core/CheckedMath.h"
#include "core/GameManage.h"
#include "core/StringConverter.h"
#include "engine/actions.h"
#include "engine/object.h"
#include "engine/stage.h"
#include "pieces/LumoPendingPoint.h"
#include "scenes/common/LumoBoardScene.h"

namespace {
constexpr int kEffectOrder = 1000;
constexpr int kScoreLabelOrder = 350;
constexpr float kExplosionScale = 0.8f;
constexpr float kExplosionSeconds = 0.5f;
constexpr float kTestAfterLineSeconds = 0.8f;
constexpr float kTestAfterMoveSeconds = 0.4f;
constexpr float kLabelRise = 165.0f;
constexpr float kLabelGap = 3.0f;     ///< between the plus sign, the point and the digits
constexpr float kLabelMargin = 4.0f;  ///< kept free to the screen's edges and the top bar

// Rises quickly, then falls back fading, then goes.
void floatAway(engine::Node* node) {
    node->runAction(engine::sequence(
        {engine::exponentialOut(engine::moveBy(0.5f, {0.0f, kLabelRise})),
         engine::spawn({engine::sineIn(engine::moveBy(0.6f, {0.0f, -kLabelRise})), engine::fadeOut(0.6f)}),
         engine::call([node] { node->removeFromParent(); })}));
}
}  // namespace

void LumoBoardScene::checkToCrush() {
    const BoardRules::FullLines lines = BoardRules::findFullLines(boardCells(), cellMask);
    lineCount = lines.count;
    std::vector<LumoGameElement*> tiles;
    tiles.reserve(static_cast<std::size_t>(lines.cells.count));
    for (const std::int8_t cell : lines.cells) tiles.push_back(board[static_cast<std::size_t>(cell)]);
    pushToCrushList(tiles);

    if (!crushList.empty()) {
        crushPendingTiles();
        return;
    }
    if (selectedPiece == nullptr) return;
    scoreMove(0);
    runDelayed(kTestAfterMoveSeconds, [this] { checkGameOver(); });
    afterMoveWithoutLine();
}

void LumoBoardScene::scoreMove(int lines) {
    // At most 20 lines and 25 tiles: no overflow in the points, but the sum saturates.
    const int points = BoardRules::movePoints(lines, selectedPiece->getScore());
    score = checked::saturatingAdd(score, points);
    animScore(scoreLabelPoint(), points);
}

engine::Vec2 LumoBoardScene::scoreLabelPoint() const {
    if (selectedPiece == nullptr) return boardOrigin;
    const LumoPendingPoint& piece = *selectedPiece;
    // The column sum is truncated toward zero: the label sits about half the piece's width
    // right of its anchor column, over its bottom row.
    const int column = static_cast<int>(piece.matchCol + piece.colSpan * 0.5);
    const double x = column * static_cast<double>(kCellSize) + static_cast<double>(boardOrigin.x);
    const float y = boardOrigin.y - static_cast<float>(piece.matchRow + piece.rowSpan) * kCellSize;
    return {static_cast<float>(x), y};
}

void LumoBoardScene::pushToCrushList(const std::vector<LumoGameElement*>& tiles) {
    for (LumoGameElement* tile : tiles) {
        if (std::find(crushList.begin(), crushList.end(), tile) == crushList.end()) crushList.push_back(tile);
    }
}

void LumoBoardScene::crushPendingTiles() {
    explodeCrushList();
    runDelayed(kTestAfterLineSeconds, [this] { checkGameOver(); });
    if (selectedPiece == nullptr) return;
    scoreMove(lineCount);
}

void LumoBoardScene::explodeCrushList() {
    std::vector<engine::Retained<engine::Puppet>> explosions;
    explosions.reserve(crushList.size());
    for (LumoGameElement* tile : crushList) {
        tile->stopAllActions();
        tile->setMyColor(kNoTileColour);  // empty at once; the explosion only decorates
        if (engine::Retained<engine::Puppet> explosion = takeExplosion()) {
            explosion->setPosition(tile->position());
            explosion->setScale(kExplosionScale);
            addChild(explosion.get(), kEffectOrder);
            explosion->play("Animation1");
            explosions.push_back(std::move(explosion));
        }
        tile->isOccupied = false;
    }
    crushList.clear();
    GameManage::playSoundEffect("Explode.mp3");

    if (explosions.empty()) return;
    // All of one clearing started together, so one call-back takes them all away.
    runAction(engine::sequence({engine::delay(kExplosionSeconds), engine::call([this, explosions] {
                                    for (const engine::Retained<engine::Puppet>& explosion : explosions) {
                                        if (explosion->parent() == this) removeChild(explosion.get());
                                        spareExplosions_.push_back(explosion);
                                    }
                                })}));
}

engine::Retained<engine::Puppet> LumoBoardScene::takeExplosion() {
    if (spareExplosions_.empty()) return engine::Puppet::create("candyxiaochu");
    engine::Retained<engine::Puppet> spare = std::move(spareExplosions_.back());
    spareExplosions_.pop_back();
    return spare;
}

void LumoBoardScene::animScore(engine::Vec2 point, int value) {
    auto* digits = engine::ui::DigitLabel::create("3", "jiahao_shuzi_28034.png", 28, 34, '0');
    if (digits != nullptr) {
        digits->setAnchor({0.0f, 0.5f});
        digits->setText(StringConverter::toString(value));
    }
    engine::Sprite* plus = engine::Sprite::fromFrame("jiahao.png");
    if (plus != nullptr) {
        plus->setAnchor({1.0f, 0.5f});
        plus->setScale(1.1f);
    }
    point = keepLabelInView(point, digits, plus);
    if (digits != nullptr) {
        digits->setPosition(point + engine::Vec2{kLabelGap, 0.0f});
        addChild(digits, kScoreLabelOrder);
        floatAway(digits);
    }
    if (plus != nullptr) {
        plus->setPosition(point + engine::Vec2{-kLabelGap, 0.0f});
        addChild(plus, kScoreLabelOrder);
        floatAway(plus);
    }
}

engine::Vec2 LumoBoardScene::keepLabelInView(engine::Vec2 point, const engine::Node* digits,
                                             const engine::Node* plus) const {
    // Left where it is, a label over the last column would be cut at the screen's edge, and
    // one over row 0 would rise over the top bar's buttons: its start moves inward just enough.
    const float right = digits != nullptr ? kLabelGap + digits->contentSize().width : 0.0f;
    const float left = plus != nullptr ? kLabelGap + plus->contentSize().width * plus->scaleX() : 0.0f;
    float halfHeight = digits != nullptr ? digits->contentSize().height * 0.5f : 0.0f;
    if (plus != nullptr)
        halfHeight = std::max(halfHeight, plus->contentSize().height * plus->scaleY() * 0.5f);

    const engine::View& view = engine::Stage::shared().view();
    const float screenLeft = view.visibleOrigin().x + kLabelMargin;
    const float screenRight = view.visibleOrigin().x + view.visibleSize().width - kLabelMargin;
    point.x = std::max(point.x, screenLeft + left);
    point.x = std::min(point.x, screenRight - right);
    point.y = std::min(point.y, topBarBottom_ - kLabelMargin - kLabelRise - halfHeight);
    return point;
}
