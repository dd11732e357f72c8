/*
 * Gives dialogs their mask, panel animation and touch blocking. A subclass calls claimAllTouches
 * once to create the listener; from then on onEnter registers it again each time the dialog enters
 * the tree. The listener is held by its own reference until the destructor gives it up.
 */
#include "ui/ModalDialog.h"

#include "core/GameSceneControl.h"
#include "engine/log.h"
#include "engine/stage.h"

namespace {
// The mask picture is 128 units high; scaling by visible height / 128 covers the screen.
constexpr float kMaskPictureHeight = 128.0f;
constexpr float kPanelStartScale = 0.8f;
constexpr int kPanelOrder = 40;
}  // namespace

ModalDialog::~ModalDialog() {
    if (listener_ == nullptr) return;
    // The stage outlives every node made on it (engine/context.h).
    stage().input().remove(listener_);
    // The handlers capture this dialog, so they are cleared in case something else still holds the
    // listener.
    listener_->onBegan = nullptr;
    listener_->onMoved = nullptr;
    listener_->onEnded = nullptr;
    listener_->release();
}

void ModalDialog::onEnter() {
    engine::Layer::onEnter();
    // Null until a subclass first claims the touches, so a dialog that never does so blocks
    // nothing.
    if (listener_ != nullptr) claimAllTouches();
}

bool ModalDialog::onTouchBegan(const engine::Touch& touch) {
    (void)touch;
    return true;
}

void ModalDialog::onTouchMoved(const engine::Touch& touch) {
    (void)touch;
}

void ModalDialog::onTouchEnded(const engine::Touch& touch) {
    (void)touch;
}

engine::Sprite* ModalDialog::addMask(int order, bool visible) {
    const engine::Size2 visibleSize = engine::Stage::shared().view().visibleSize();
    engine::Sprite* mask = engine::Sprite::fromFile("layermask.png");
    if (mask == nullptr) return nullptr;
    // One factor for both directions: a visible height of 1280 gives a scale of 10.
    mask->setScale(visibleSize.height / kMaskPictureHeight);
    mask->setPosition(visibleSize.width * 0.5f, visibleSize.height * 0.5f);
    mask->setVisible(visible);
    addChild(mask, order);
    return mask;
}

void ModalDialog::claimAllTouches() {
    engine::InputRouter& input = stage().input();
    if (listener_ == nullptr) {
        listener_ = engine::TouchListener::create();
        if (listener_ == nullptr) return;
        // Keeps the listener alive while it is not registered, as between the remove and add
        // below; the destructor's release matches it.
        listener_->retain();
        listener_->swallows = true;
        listener_->onBegan = [this](const engine::Touch& touch) { return onTouchBegan(touch); };
        listener_->onMoved = [this](const engine::Touch& touch) { onTouchMoved(touch); };
        listener_->onEnded = [this](const engine::Touch& touch) { onTouchEnded(touch); };
    }
    input.remove(listener_);  // being shown again must not register twice
    input.add(listener_, this);
}

void ModalDialog::popInPanel(engine::ui::Widget& panel, const PanelPop& pop) {
    const engine::Size2 visible = engine::Stage::shared().view().visibleSize();
    panel.runAction(engine::sequence(
        {engine::sineOut(engine::scaleTo(0.2f, pop.peak)), engine::scaleTo(0.15f, pop.rest)}));
    // With the default share of 0.58, a visible height of 1000 puts the panel at y = 580.
    panel.setPosition(visible.width * 0.5f, static_cast<float>(visible.height * pop.heightShare));
    panel.setScale(kPanelStartScale);
}

void ModalDialog::addPanel(engine::ui::Widget& panel, const PanelPop& pop) {
    popInPanel(panel, pop);
    addChild(&panel, kPanelOrder);
}

void ModalDialog::restartGameBeneath() {
    // Looks at the direct parent, so the dialog must still be attached; otherwise this only logs a
    // warning.
    if (GameSceneControl* game = GameSceneControl::of(parent())) {
        game->restart();
    } else {
        engine::logWarning("restart: the dialog is not on a game scene");
    }
}
