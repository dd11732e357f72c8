/*
 * Runs the timed video offer. InitMenu builds the dialog and starts the stepping, and step drains
 * the bar until the time is up. Running out and the close button both go through closeAndEndGame,
 * while accepting removes the dialog without ending the game.
 */
#include "ui/ShipinLayer.h"

#include <algorithm>

#include "bridge/LumoPlatform.h"
#include "core/GameEnv.h"
#include "engine/stage.h"
#include "engine/ui/layout.h"
#include "ui/ButtonBinding.h"

void ShipinLayer::InitMenu(int unused) {
    (void)unused;
    mask = addMask(30, true);
    claimAllTouches();

    panel = engine::ui::loadLayout("bubbleshipin.json");
    if (panel != nullptr) {
        // With peak and rest equal, the panel grows from 0.8 to 1.0 and stays there instead of
        // shrinking back a little.
        addPanel(*panel, {.peak = 1.0f, .rest = 1.0f});

        bindButton(panel, "btnrate", this, &ShipinLayer::onSure);
        bindButton(panel, "Button_close", this, &ShipinLayer::onNo);
        // Optional: without the bar the countdown still closes the offer.
        progressBar = panel->findAs<engine::ui::ProgressBar>("progressbar");
    }

    countdown_ = kOfferSeconds;
    startStep();
}

void ShipinLayer::step(float dt) {
    if (countdown_ < 0.0f) return;
    countdown_ -= dt;
    // With 1.5 s left of 6 the bar stands at 25; the last step can overshoot below zero, which the
    // clamp turns into 0.
    if (progressBar != nullptr) progressBar->setPercent(std::max(0.0f, countdown_ / kOfferSeconds * 100.0f));
    if (countdown_ <= 0.0f) closeAndEndGame();
}

void ShipinLayer::onSure(engine::Object* sender, engine::ui::TouchEvent event) {
    (void)sender;
    if (event != engine::ui::TouchEvent::Ended) return;
    if (LumoPlatform::isVedioAdReady()) LumoPlatform::showVedioAd();
    removeFromParent();
}

void ShipinLayer::onNo(engine::Object* sender, engine::ui::TouchEvent event) {
    (void)sender;
    if (event != engine::ui::TouchEvent::Ended) return;
    closeAndEndGame();
}

void ShipinLayer::closeAndEndGame() {
    // Stopped while the dialog surely still exists, so the countdown cannot end the game a second
    // time.
    stopStep();
    if (mask != nullptr) mask->setVisible(false);
    // The removal may destroy this dialog: nothing below touches it.
    removeFromParent();
    showGameOverInExistingScenes();
}

void ShipinLayer::RegisterSureCallBack(engine::Object* target, DialogCallback callback) {
    sureTarget = {target, callback};
}

void ShipinLayer::RegisterCancelCallBack(engine::Object* target, DialogCallback callback) {
    cancelTarget = {target, callback};
}
