#pragma once
// The game-over dialog: counts the final score up, shows the mode's best score, offers a
// new game, the menu and the leaderboards, and after a high score may ask for a rating.
#include "engine/sprite.h"
#include "engine/ui/widget.h"
#include "ui/ModalDialog.h"

class LumoEndSence : public ModalDialog {
public:
    static constexpr int kRatingThreshold = 10000;

    static LumoEndSence* create() { return engine::create<LumoEndSence>(); }

    /// Builds the dialog when it is shown and starts the count.
    void onEnter() override;
    /// Counts the shown score up to `GameManage::shared().TotalScore`.
    void step(float dt) override;

    void onBtnClose(engine::Object* sender, engine::ui::TouchEvent event);
    void onBtnRestart(engine::Object* sender, engine::ui::TouchEvent event);
    void onBtnLeaveGame(engine::Object* sender, engine::ui::TouchEvent event);
    void onRateYes(engine::Object* sender, engine::ui::TouchEvent event);
    void onRateNo(engine::Object* sender, engine::ui::TouchEvent event);

    /// Points added per frame while counting up to `totalScore`.
    static int countStepFor(int totalScore);

    [[nodiscard]] int shownScore() const { return shownScore_; }
    [[nodiscard]] int countStep() const { return countStep_; }

private:
    void loadLayout();
    void onKeyReleased(int keyCode);
    void leaveToMenu();

    engine::ui::DigitLabel* scoreLabel_ = nullptr;
    int shownScore_ = 0;
    int countStep_ = 0;
    engine::ui::Widget* panel_ = nullptr;
    engine::Sprite* mask_ = nullptr;
};
