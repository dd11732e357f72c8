/*
 * Shows the pause dialog and carries out its three choices. Entering the tree adds the mask,
 * claims the touches and loads the panel; the mask and panel are kept in members, so entering
 * again reuses them. Closing removes the dialog, restarting does so after a short delay, and
 * leaving fades to the main menu.
 */
#include "ui/LumoPauseSence.h"

#include "bridge/LumoPlatform.h"
#include "core/GameManage.h"
#include "core/GameScreens.h"
#include "engine/stage.h"
#include "engine/ui/layout.h"
#include "ui/ButtonBinding.h"

namespace {
constexpr float kRestartDelay = 0.25f;
}  // namespace

void LumoPauseSence::onEnter() {
    ModalDialog::onEnter();
    // Added hidden; loadLayout then shows it, also on a later entry after onBtnClose has hidden
    // it.
    if (mask_ == nullptr) mask_ = addMask(30, false);
    claimAllTouches();
    loadLayout();
}

void LumoPauseSence::loadLayout() {
    if (mask_ != nullptr) mask_->setVisible(true);
    // A panel that is already there keeps its buttons; one that failed to load is tried again on
    // the next entry.
    if (panel_ != nullptr) return;

    panel_ = engine::ui::loadLayout("pause.ExportJson");
    if (panel_ == nullptr) return;
    addPanel(*panel_, {});

    bindButton(panel_, "btnplay", this, &LumoPauseSence::onBtnClose);
    bindButton(panel_, "btnreplay", this, &LumoPauseSence::onBtnRestart);
    bindButton(panel_, "btnhome", this, &LumoPauseSence::onBtnLeaveGame);
}

void LumoPauseSence::onBtnClose(engine::Object* sender, engine::ui::TouchEvent event) {
    (void)sender;
    if (event != engine::ui::TouchEvent::Ended) return;
    GameManage::playSoundEffect("button.mp3");
    if (mask_ != nullptr) mask_->setVisible(false);
    removeFromParent();
}

void LumoPauseSence::onBtnRestart(engine::Object* sender, engine::ui::TouchEvent event) {
    (void)sender;
    if (event != engine::ui::TouchEvent::Ended) return;
    // The interstitial is asked for before anything else, even the click.
    LumoPlatform::showFullAd();
    GameManage::playSoundEffect("button.mp3");
    runAction(
        engine::sequence({engine::delay(kRestartDelay), engine::call([this] { restartParentScene(); })}));
}

void LumoPauseSence::restartParentScene() {
    // Must come before the removal: the game is found through the dialog's parent.
    restartGameBeneath();
    removeFromParent();
}

void LumoPauseSence::onBtnLeaveGame(engine::Object* sender, engine::ui::TouchEvent event) {
    (void)sender;
    if (event != engine::ui::TouchEvent::Ended) return;
    GameManage::playSoundEffect("button.mp3");
    GameScreens::fadeToMainMenu();
}
