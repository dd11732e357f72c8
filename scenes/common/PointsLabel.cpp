#include "scenes/common/PointsLabel.h"

#include <algorithm>

#include "engine/actions.h"
#include "engine/sprite.h"
#include "engine/stage.h"
#include "engine/ui/widget.h"
#include "model/StringConverter.h"

namespace {
constexpr int kScoreLabelOrder = 350;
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

void PointsLabel::show(engine::Node& host, engine::Vec2 point, int value, float topBarBottom) {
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
    point = keepInView(point, digits, plus, topBarBottom);
    if (digits != nullptr) {
        digits->setPosition(point + engine::Vec2{kLabelGap, 0.0f});
        host.addChild(digits, kScoreLabelOrder);
        floatAway(digits);
    }
    if (plus != nullptr) {
        plus->setPosition(point + engine::Vec2{-kLabelGap, 0.0f});
        host.addChild(plus, kScoreLabelOrder);
        floatAway(plus);
    }
}

engine::Vec2 PointsLabel::keepInView(engine::Vec2 point, const engine::Node* digits, const engine::Node* plus,
                                     float topBarBottom) {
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
    point.y = std::min(point.y, topBarBottom - kLabelMargin - kLabelRise - halfHeight);
    return point;
}
