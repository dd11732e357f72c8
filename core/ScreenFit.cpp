#include "core/ScreenFit.h"

#include "core/GameManage.h"
#include "engine/sprite.h"
#include "engine/stage.h"

namespace ScreenFit {
namespace {

constexpr float kTallScreenRatio = 1.8f;
constexpr double kBackdropMargin = 10.0;

// A frame without width cannot be tall; without the test H / W would be infinite.
bool isTallFrame(engine::Size2 frame) {
    return frame.width > 0.0f && frame.height / frame.width > kTallScreenRatio;
}

}  // namespace

bool fitDesignResolution() {
    engine::View& view = engine::Stage::shared().view();
    const bool tall = isTallFrame(view.frameSize());
    view.setDesignResolution(kDesignWidth, kDesignHeight,
                             tall ? engine::FitPolicy::FixedWidth : engine::FitPolicy::FixedHeight);
    return tall;
}

engine::Vec2 visibleCentre() {
    const engine::View& view = engine::Stage::shared().view();
    const engine::Size2 size = view.visibleSize();
    return engine::Vec2{size.width * 0.5f, size.height * 0.5f} + view.visibleOrigin();
}

bool addBackground(engine::Node& layer) {
    const engine::View& view = engine::Stage::shared().view();
    // Without a banner (the page has none) there is nothing to lay a strip under.
    const bool banner = GameManage::shared().bannerHeight > 0;
    engine::Sprite* backdrop = banner ? engine::Sprite::fromFile("adbg.png") : nullptr;
    if (banner && backdrop == nullptr) return false;
    // The banner's height in pixels turned into design units, by the fixed side.
    const engine::Size2 frame = view.frameSize();
    const float unitsPerPixel =
        isTallFrame(frame) ? kDesignWidth / frame.width : kDesignHeight / frame.height;
    if (backdrop != nullptr) {
        backdrop->setAnchor({0.0f, 0.0f});
        backdrop->setScaleY(static_cast<float>(
            GameManage::shared().bannerHeight * static_cast<double>(unitsPerPixel) + kBackdropMargin));
    }

    const engine::Size2 visible = view.visibleSize();
    if (engine::Sprite* background = engine::Sprite::fromFile("lumo_bg.jpg")) {
        background->setPosition(visibleCentre());
        if (visible.height > kDesignHeight) background->setScale(visible.height / kDesignHeight);
        // Pictures whose size is unknown (missing files) keep their scale of 1.
        const float ownWidth = background->contentSize().width;
        if (ownWidth > 0.0f && visible.width > ownWidth) {
            background->setScaleX(visible.width / ownWidth);
            const float backdropWidth = backdrop != nullptr ? backdrop->contentSize().width : 0.0f;
            if (backdropWidth > 0.0f) backdrop->setScaleX(visible.width / backdropWidth);
        }
        layer.addChild(background, 0);
    }
    if (backdrop != nullptr) layer.addChild(backdrop, 0);
    return true;
}

}  // namespace ScreenFit
