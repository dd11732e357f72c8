/*
 * Runs a two-stage dialog: the star panel sets a rating, and its yes button either opens the store
 * page or swaps in the feedback panel, whose reasons are put into a mail address. Button handlers
 * act only on TouchEvent::Ended and pass to shared helpers. choiceCount_ serves both stages, first
 * as the star rating and then as the number of picked reasons, so it has to be reset between them.
 * Two saved settings outlive the dialog: "cancelRate" counts refusals, and "rate" set to 1 marks
 * that the question is settled.
 */
#include "ui/CommonRateMe.h"

#include "core/GameConfig.h"
#include "core/GameManage.h"
#include "engine/platform.h"
#include "engine/settings.h"
#include "engine/stage.h"
#include "engine/ui/layout.h"
#include "model/CheckedMath.h"
#include "ui/ButtonBinding.h"
#include "ui/MailAddress.h"

namespace {
constexpr const char* kMailSubject = "Lumo Block Puzzle";
// Declining this often stops the dialog for good.
constexpr int kDeclinesBeforeNever = 3;
// More stars than this go to the store page; fewer ask what went wrong.
constexpr int kStoreRating = 3;

// Index i stands for a rating of i + 1; InitMenu pairs these names with stars_ and its handler
// list by index, so all three must keep the same order.
constexpr std::array<const char*, 5> kStarNames{"star_1", "star_2", "star_3", "star_4", "star_5"};
// Three names are enough, because a rating of 4 or 5 leads to the store page and never reaches the
// feedback panel.
constexpr std::array<const char*, 3> kShownStarNames{"s_star_1", "s_star_2", "s_star_3"};

engine::ui::ImageRef frame(const char* name) {
    return {name, engine::ui::ImageSource::Frame};
}

void showFrame(engine::ui::Button* button, const char* name) {
    // A button missing from the layout is stored as null, so the null test lets the rest of the
    // panel go on working without it.
    if (button != nullptr) button->setImages(frame(name), frame(name), {});
}
// Both panels rest lower than the other dialogs'.
constexpr ModalDialog::PanelPop kRatePanelPop{.heightShare = 0.52};
}  // namespace

void CommonRateMe::InitMenu(int unused) {
    (void)unused;
    mask_ = addMask(10, true);
    claimAllTouches();

    layout_ = engine::ui::loadLayout("rate.ExportJson");
    if (layout_ == nullptr) return;
    addChild(layout_, 20);

    starPanel_ = layout_->require("panelStar");
    if (starPanel_ == nullptr) return;
    popInPanel(*starPanel_, kRatePanelPop);

    bindButton(starPanel_, "btnno", this, &CommonRateMe::onpBuyNo);
    rateYes_ = bindButton(starPanel_, "btnyes", this, &CommonRateMe::onpbtnYes);
    // Yes stays disabled until chooseStars has recorded a rating; otherwise it could be pressed
    // with choiceCount_ at 0, which would lead to the feedback panel.
    if (rateYes_ != nullptr) rateYes_->setEnabled(false);
    // A ButtonHandler receives no index, so each star needs its own member function, which does no
    // more than pass its number to chooseStars.
    const std::array<ButtonHandler<CommonRateMe>, 5> starHandlers{
        &CommonRateMe::onpbtnStarOne, &CommonRateMe::onpbtnStarTwo, &CommonRateMe::onpbtnStarThree,
        &CommonRateMe::onpbtnStarFour, &CommonRateMe::onpbtnStarFive};
    for (std::size_t i = 0; i < stars_.size(); ++i)
        stars_[i] = bindButton(starPanel_, kStarNames[i], this, starHandlers[i]);
}

// --- the star panel ------------------------------------------------------------------

void CommonRateMe::onpbtnStarOne(engine::Object*, engine::ui::TouchEvent event) {
    chooseStars(1, event);
}
void CommonRateMe::onpbtnStarTwo(engine::Object*, engine::ui::TouchEvent event) {
    chooseStars(2, event);
}
void CommonRateMe::onpbtnStarThree(engine::Object*, engine::ui::TouchEvent event) {
    chooseStars(3, event);
}
void CommonRateMe::onpbtnStarFour(engine::Object*, engine::ui::TouchEvent event) {
    chooseStars(4, event);
}
void CommonRateMe::onpbtnStarFive(engine::Object*, engine::ui::TouchEvent event) {
    chooseStars(5, event);
}

void CommonRateMe::chooseStars(int count, engine::ui::TouchEvent event) {
    // Other touch phases are ignored, so one tap counts once. The other handlers here follow the
    // same rule.
    if (event != engine::ui::TouchEvent::Ended) return;
    PlayButtonSound();
    choiceCount_ = count;
    // Repaints all five stars rather than only the tapped one, so a lower second choice clears the
    // higher ones: 5 and then 2 leaves indices 0 and 1 full and 2 to 4 empty.
    for (int i = 0; i < static_cast<int>(stars_.size()); ++i) {
        showFrame(stars_[static_cast<std::size_t>(i)], i < count ? "rr_star_full.png" : "rr_star.png");
    }
    if (rateYes_ != nullptr) rateYes_->setEnabled(true);
}

void CommonRateMe::onpBuyNo(engine::Object*, engine::ui::TouchEvent event) {
    if (event != engine::ui::TouchEvent::Ended) return;
    decline();
}

void CommonRateMe::onpbtnYes(engine::Object*, engine::ui::TouchEvent event) {
    if (event != engine::ui::TouchEvent::Ended) return;
    PlayButtonSound();
    // A rating of 4 passes 4 > 3 and goes to the store; 3 does not and gets the feedback form.
    // Only the store branch settles "rate" here. On the other branch that waits until the mail is
    // sent, and backing out of the form counts as a refusal.
    if (choiceCount_ > kStoreRating) {
        engine::Platform::shared().openAddress(GameConfig::storePageAddress);
        NeverShowRate();
        close();
        return;
    }
    showFeedbackPanel();
}

void CommonRateMe::showFeedbackPanel() {
    if (starPanel_ != nullptr) starPanel_->setVisible(false);
    // The feedback panel belongs to the same layout as the star panel, so it is only made visible,
    // and its buttons are bound at this point rather than in InitMenu.
    engine::ui::Widget* feedback = layout_ != nullptr ? layout_->require("panelCheckBox") : nullptr;
    if (feedback != nullptr) {
        feedback->setVisible(true);
        popInPanel(*feedback, kRatePanelPop);
        bindButton(feedback, "s_btnno", this, &CommonRateMe::ons_pbtnNo);
        feedbackYes_ = bindButton(feedback, "s_btnyes", this, &CommonRateMe::ons_pbtnYes);
        // Sending needs at least one reason; toggleReason switches this button on and off as the
        // count changes.
        if (feedbackYes_ != nullptr) feedbackYes_->setEnabled(false);
        // Reason values index both reasonButtons_ and reasons_, so each button must be stored
        // under the same value that its handler passes to toggleReason.
        reasonButtons_[One] = bindButton(feedback, "s_btnOne", this, &CommonRateMe::ons_pbtnOne);
        reasonButtons_[Two] = bindButton(feedback, "s_btnTwo", this, &CommonRateMe::ons_pbtnTwo);
        reasonButtons_[Three] = bindButton(feedback, "s_btnThree", this, &CommonRateMe::ons_pbtnThree);
        reasonButtons_[Four] = bindButton(feedback, "s_btnFour", this, &CommonRateMe::ons_pbtnFour);
        reasonButtons_[Five] = bindButton(feedback, "s_btnFive", this, &CommonRateMe::ons_pbtnFive);
    }
    // The rating just given, shown again above the form.
    for (int i = 0; i < choiceCount_ && i < static_cast<int>(kShownStarNames.size()); ++i) {
        // A rating of 2 fills s_star_1 and s_star_2 and leaves the third as the layout has it.
        // These stars are looked up from the layout root, not from the feedback panel.
        engine::ui::Widget* star =
            layout_ != nullptr ? layout_->require(kShownStarNames[static_cast<std::size_t>(i)]) : nullptr;
        // The layout may supply the star as a picture or as a button, and each sets its image
        // through a different call. A missing star matches neither cast and is skipped.
        if (auto* picture = dynamic_cast<engine::ui::Picture*>(star))
            picture->setImage(frame("rr_star_full.png"));
        else if (auto* button = dynamic_cast<engine::ui::Button*>(star))
            button->setNormalImage(frame("rr_star_full.png"));
    }
    // Must come after the loop above, which still needs the rating, and before any reason is
    // toggled. Without the reset, a rating of 3 with one reason picked and dropped again would go
    // 3, 4, 3 and leave the send button enabled with nothing chosen.
    choiceCount_ = 0;
}

// --- the feedback panel ----------------------------------------------------------------

void CommonRateMe::ons_pbtnOne(engine::Object*, engine::ui::TouchEvent event) {
    toggleReason(One, event);
}
void CommonRateMe::ons_pbtnTwo(engine::Object*, engine::ui::TouchEvent event) {
    toggleReason(Two, event);
}
void CommonRateMe::ons_pbtnThree(engine::Object*, engine::ui::TouchEvent event) {
    toggleReason(Three, event);
}
void CommonRateMe::ons_pbtnFour(engine::Object*, engine::ui::TouchEvent event) {
    toggleReason(Four, event);
}
void CommonRateMe::ons_pbtnFive(engine::Object*, engine::ui::TouchEvent event) {
    toggleReason(Five, event);
}

void CommonRateMe::toggleReason(Reason reason, engine::ui::TouchEvent event) {
    if (event != engine::ui::TouchEvent::Ended) return;
    PlayButtonSound();
    // A reference, so the flip below is stored in reasons_, which ons_pbtnYes later turns into the
    // mail.
    bool& flag = reasons_[reason];
    flag = !flag;
    // Keeps choiceCount_ equal to the number of true flags in reasons_, given that it started from
    // 0.
    choiceCount_ += flag ? 1 : -1;
    showFrame(reasonButtons_[reason], flag ? "rr_button_select.png" : "rr_button_no_select.png");
    if (feedbackYes_ != nullptr) feedbackYes_->setEnabled(choiceCount_ > 0);
}

void CommonRateMe::ons_pbtnNo(engine::Object*, engine::ui::TouchEvent event) {
    if (event != engine::ui::TouchEvent::Ended) return;
    decline();
}

void CommonRateMe::ons_pbtnYes(engine::Object*, engine::ui::TouchEvent event) {
    if (event != engine::ui::TouchEvent::Ended) return;
    PlayButtonSound();
    // The address is opened before "rate" is written and the dialog closed; no result is checked,
    // so the question counts as settled even if no mail is sent.
    engine::Platform::shared().openAddress(feedbackMailAddress(reasons_));
    NeverShowRate();
    close();
}

// Static and free of dialog state, so the text depends on the flags alone. With One and Two set,
// the body is "-- Too many ads.", an empty line and "Other Reason:"; with no flag set it is empty.
std::string CommonRateMe::feedbackMailAddress(const std::array<bool, 5>& reasons) {
    // The mail lists the reasons in this order, whatever order they were picked in.
    struct Line {
        Reason reason;
        const char* text;
    };
    // Two stands last so that its heading ends the body, with room to write below it. Entries
    // carry their Reason, so their order here need not match the enum.
    constexpr std::array<Line, 5> kLines{{{One, "-- Too many ads.\n"},
                                          {Three, "-- Poor design.\n"},
                                          {Four, "-- It's too hard.\n"},
                                          {Five, "-- It's boring.\n"},
                                          {Two, "\nOther Reason:\n"}}};
    std::string body;
    for (const Line& line : kLines) {
        if (reasons[line.reason]) body += line.text;
    }
    return MailAddress::mailto(GameConfig::feedbackAddress, kMailSubject, body);
}

// --- shared steps --------------------------------------------------------------------

void CommonRateMe::decline() {
    engine::SettingsStore& store = engine::SettingsStore::shared();
    // The count is kept in the settings, so refusals add up across dialogs. With 2 stored, this
    // one makes 3 and settles "rate". The saturating add keeps an extreme stored value from
    // overflowing.
    const int declined = checked::saturatingAdd(store.getInt("cancelRate", 0), 1);
    store.setInt("cancelRate", declined);
    if (declined >= kDeclinesBeforeNever) NeverShowRate();
    PlayButtonSound();
    close();
}

void CommonRateMe::close() {
    if (mask_ != nullptr) mask_->setVisible(false);
    // Each caller makes close its last step, since the dialog may not outlive its removal from the
    // parent; touch no members after it.
    removeFromParent();
}

void CommonRateMe::PlayButtonSound() {
    GameManage::playSoundEffect("button.mp3");
}

void CommonRateMe::NeverShowRate() {
    // LumoEndSence reads this key and offers the dialog only while it is 0 or absent.
    engine::SettingsStore::shared().setInt("rate", 1);
}
