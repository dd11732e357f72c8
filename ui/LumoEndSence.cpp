/*
 * Shows the game-over panel and counts the score up frame by frame. Entering the scene builds the
 * panel and starts the stepping; step raises shownScore_ to TotalScore, then may add the rating
 * dialog and stops itself. The buttons and the back keys lead to the leaderboards, a new game or
 * the main menu. GameManage supplies the final score, the mode and the best scores.
 */
#include "ui/LumoEndSence.h"

#include <algorithm>

#include "bridge/LumoPlatform.h"
#include "core/GameManage.h"
#include "core/GameScreens.h"
#include "engine/settings.h"
#include "engine/stage.h"
#include "engine/ui/layout.h"
#include "model/CheckedMath.h"
#include "model/StringConverter.h"
#include "ui/BackKey.h"
#include "ui/ButtonBinding.h"
#include "ui/CommonRateMe.h"
#include "ui/Leaderboards.h"

namespace {
constexpr int kSmallScore = 450;
constexpr int kSmallScoreStep = 6;
constexpr int kFramesForLargeScores = 50;
}  // namespace

int LumoEndSence::countStepFor(int totalScore) {
    // Small scores take a fixed step, because the division would give 0 for totals under 50 and
    // the count would never end. A total of 449 takes 75 frames at 6 points, 450 takes 50 frames
    // at 9, and 1000 takes 50 frames at 20.
    return totalScore < kSmallScore ? kSmallScoreStep : totalScore / kFramesForLargeScores;
}

void LumoEndSence::onEnter() {
    ModalDialog::onEnter();
    // onEnter can run more than once, so the mask is created only the first time; loadLayout
    // guards the panel in the same way.
    if (mask_ == nullptr) mask_ = addMask(30, false);
    claimAllTouches();
    loadLayout();
}

void LumoEndSence::loadLayout() {
    if (mask_ != nullptr) mask_->setVisible(true);
    // A second entry stops here, so the count, the sound and the key handler are not started
    // again.
    if (panel_ != nullptr) return;

    panel_ = engine::ui::loadLayout("over.ExportJson");
    if (panel_ != nullptr) {
        addPanel(*panel_, {});

        bindButton(panel_, "btnplay", this, &LumoEndSence::onBtnClose);
        bindButton(panel_, "btnreplay", this, &LumoEndSence::onBtnRestart);
        bindButton(panel_, "btnhome", this, &LumoEndSence::onBtnLeaveGame);

        scoreLabel_ = panel_->requireAs<engine::ui::DigitLabel>("curScore");
        if (scoreLabel_ != nullptr) scoreLabel_->setText("0");
        if (auto* best = panel_->requireAs<engine::ui::DigitLabel>("maxScore")) {
            const PlayerData& record = GameManage::shared().playerData;
            best->setText(StringConverter::toString(GameManage::shared().bBombLayer ? record.bombMaxScore
                                                                                    : record.maxScore));
        }
    }

    // This part runs even when the layout failed to load, so the back keys can still leave the
    // dialog.
    countStep_ = countStepFor(GameManage::shared().TotalScore);
    GameManage::playSoundEffect("fk_highscore.mp3");
    startStep();

    setKeyInputEnabled(true);
    setKeyHandler([this](int keyCode) { onKeyReleased(keyCode); });
}

// Advances once per call whatever time has passed, so the length of the count follows the frame
// rate.
void LumoEndSence::step(float dt) {
    (void)dt;
    const int total = GameManage::shared().TotalScore;
    if (shownScore_ < total) {
        // A new one-second pulse starts only when the last has finished; otherwise each frame
        // would stack another scaling action on the label.
        if (scoreLabel_ != nullptr && scoreLabel_->runningActionCount() == 0) {
            scoreLabel_->runAction(
                engine::sequence({engine::scaleTo(0.5f, 1.3f), engine::scaleTo(0.5f, 1.0f)}));
        }
        // The clamp lands exactly on the total: for 1003 the step is 20, and the 51st frame shows
        // 1003 instead of 1020. The saturating add keeps the sum from overflowing near the top of
        // the int range.
        shownScore_ = std::min(checked::saturatingAdd(shownScore_, countStep_), total);
        if (scoreLabel_ != nullptr) scoreLabel_->setText(StringConverter::toString(shownScore_));
        return;
    }
    // Reached on the first call after the count is complete, or at once for a total of 0. Exactly
    // 10000 is not enough, and a settled "rate" suppresses the offer.
    if (total > kRatingThreshold && engine::SettingsStore::shared().getInt("rate", 0) == 0) {
        if (CommonRateMe* rating = CommonRateMe::create()) {
            rating->InitMenu(0);
            addChild(rating, 350);
        }
    }
    // Without this, later frames would come back here and could add another rating dialog each
    // time.
    stopStep();
}

void LumoEndSence::onBtnClose(engine::Object* sender, engine::ui::TouchEvent event) {
    (void)sender;
    if (event != engine::ui::TouchEvent::Ended) return;
    GameManage::playSoundEffect("button.mp3");
    Leaderboards::reportBestScoresAndShow();
}

void LumoEndSence::onBtnRestart(engine::Object* sender, engine::ui::TouchEvent event) {
    (void)sender;
    if (event != engine::ui::TouchEvent::Ended) return;
    GameManage::playSoundEffect("button.mp3");
    // The game is restarted while this dialog is still attached, and only then is the dialog
    // removed.
    restartGameBeneath();
    removeFromParent();
}

void LumoEndSence::onBtnLeaveGame(engine::Object* sender, engine::ui::TouchEvent event) {
    (void)sender;
    if (event != engine::ui::TouchEvent::Ended) return;
    GameManage::playSoundEffect("button.mp3");
    leaveToMenu();
}

void LumoEndSence::onKeyReleased(int keyCode) {
    // Backspace and Enter count as back keys too, so either of them also leaves for the menu.
    if (isBackKey(keyCode)) leaveToMenu();
}

void LumoEndSence::leaveToMenu() {
    GameScreens::fadeToMainMenu();
}

void LumoEndSence::onRateYes(engine::Object* sender, engine::ui::TouchEvent event) {
    (void)sender;
    if (event != engine::ui::TouchEvent::Ended) return;
    GameManage::playSoundEffect("button.mp3");
    engine::SettingsStore::shared().setInt("rate", 1);
    LumoPlatform::jumpToCommentArea();
}

void LumoEndSence::onRateNo(engine::Object* sender, engine::ui::TouchEvent event) {
    (void)sender;
    if (event != engine::ui::TouchEvent::Ended) return;
    GameManage::playSoundEffect("button.mp3");
    engine::SettingsStore& store = engine::SettingsStore::shared();
    const int declined = checked::saturatingAdd(store.getInt("cancelRate", 0), 1);
    store.setInt("cancelRate", declined);
    if (declined >= 2) store.setInt("rate", 1);
}
