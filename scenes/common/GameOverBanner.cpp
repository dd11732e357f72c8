/*
 * Moves a banner through the screen as one sequence of actions and ends it with the advertisement
 * and the game-over dialog. The steps run on the banner, not on the host, so a new game has to
 * remove the banner by its tag to keep them from reaching into it.
 */
#include "scenes/common/GameOverBanner.h"

#include "bridge/LumoPlatform.h"
#include "core/GameScreens.h"
#include "engine/actions.h"
#include "engine/stage.h"

namespace {
constexpr int kDialogOrder = 1000;
constexpr int kBannerOrder = 40;
}  // namespace

engine::Sprite* GameOverBanner::add(engine::Node& host, int tag) {
    engine::Sprite* banner = engine::Sprite::fromFrame("wuxiaochu.png");
    if (banner == nullptr) return nullptr;
    banner->setPosition(engine::Stage::shared().view().visibleSize().width * 0.5f, -100.0f);
    banner->setScale(0.6f);
    host.addChild(banner, kBannerOrder, tag);
    return banner;
}

void GameOverBanner::sweep(engine::Node& host, engine::Sprite& banner) {
    const engine::Size2 visible = engine::Stage::shared().view().visibleSize();
    const float x = visible.width * 0.5f;
    const double height = visible.height;
    engine::Node* owner = &host;
    // The moves and the rest take 0.6 + 0.1 + 0.8 + 0.6 = 2.1 s, so the advertisement is asked for
    // at 2.1 s and the dialog at 2.5 s.
    banner.runAction(engine::sequence({
        engine::moveTo(0.6f, {x, static_cast<float>(height * 0.55)}),
        engine::moveTo(0.1f, {x, visible.height * 0.5f}),
        engine::delay(0.8f),
        engine::moveTo(0.6f, {x, static_cast<float>(height * 1.15)}),
        engine::call([] { LumoPlatform::showFullAd(); }),
        engine::delay(0.4f),
        engine::call([owner] {
            if (engine::Layer* dialog = GameScreens::make(GameScreens::makers().gameOverDialog))
                owner->addChild(dialog, kDialogOrder);
        }),
    }));
}
