#pragma once
// The once-per-game offer to watch a rewarded video instead of losing. A bar runs down
// for 6 s; accepting asks the Java side for the video, closing or running out ends the
// game. The reward itself arrives later through the game manager.
#include "engine/sprite.h"
#include "engine/ui/widget.h"
#include "ui/DialogCallback.h"
#include "ui/ModalDialog.h"

class ShipinLayer : public ModalDialog {
public:
    static constexpr float kOfferSeconds = 6.0f;

    static ShipinLayer* create() { return engine::create<ShipinLayer>(); }

    /// Builds the dialog and starts the countdown; the argument is not used.
    void InitMenu(int unused);
    void step(float dt) override;
    /// Idle once the countdown has run out (the dialog then closes).
    [[nodiscard]] bool stepIsIdle() const override { return countdown_ < 0.0f; }

    void onSure(engine::Object* sender, engine::ui::TouchEvent event);
    void onNo(engine::Object* sender, engine::ui::TouchEvent event);

    /// Stored only: the buttons and the countdown reach the game scenes directly.
    void RegisterSureCallBack(engine::Object* target, DialogCallback callback);
    void RegisterCancelCallBack(engine::Object* target, DialogCallback callback);

    [[nodiscard]] float countdown() const { return countdown_; }

private:
    void closeAndEndGame();

    engine::ui::Widget* panel = nullptr;
    engine::Sprite* mask = nullptr;
    engine::ui::ProgressBar* progressBar = nullptr;
    float countdown_ = 0.0f;
    DialogTarget sureTarget;
    DialogTarget cancelTarget;
};
