#pragma once
// The rating dialog: stars first; 4 or 5 stars open the store page, 1 to 3 turn it into a
// short feedback form sent as a mail. Declining three times, rating or sending feedback
// stops it from being offered again ("rate" = 1).
#include <array>
#include <string>

#include "engine/sprite.h"
#include "engine/ui/widget.h"
#include "ui/ModalDialog.h"

class CommonRateMe : public ModalDialog {
public:
    static CommonRateMe* create() { return engine::create<CommonRateMe>(); }

    /// Builds the dialog with the star panel showing; the argument is not used.
    void InitMenu(int unused);

    void onpbtnStarOne(engine::Object* sender, engine::ui::TouchEvent event);
    void onpbtnStarTwo(engine::Object* sender, engine::ui::TouchEvent event);
    void onpbtnStarThree(engine::Object* sender, engine::ui::TouchEvent event);
    void onpbtnStarFour(engine::Object* sender, engine::ui::TouchEvent event);
    void onpbtnStarFive(engine::Object* sender, engine::ui::TouchEvent event);
    void onpBuyNo(engine::Object* sender, engine::ui::TouchEvent event);
    void onpbtnYes(engine::Object* sender, engine::ui::TouchEvent event);

    void ons_pbtnOne(engine::Object* sender, engine::ui::TouchEvent event);
    void ons_pbtnTwo(engine::Object* sender, engine::ui::TouchEvent event);
    void ons_pbtnThree(engine::Object* sender, engine::ui::TouchEvent event);
    void ons_pbtnFour(engine::Object* sender, engine::ui::TouchEvent event);
    void ons_pbtnFive(engine::Object* sender, engine::ui::TouchEvent event);
    void ons_pbtnNo(engine::Object* sender, engine::ui::TouchEvent event);
    void ons_pbtnYes(engine::Object* sender, engine::ui::TouchEvent event);

    static void PlayButtonSound();
    static void NeverShowRate();

    /// The feedback mail's address for the reason flags of "s_btnOne" to "s_btnFive".
    static std::string feedbackMailAddress(const std::array<bool, 5>& reasons);

    [[nodiscard]] int choiceCount() const { return choiceCount_; }

private:
    enum Reason { One, Two, Three, Four, Five };
    void chooseStars(int count, engine::ui::TouchEvent event);
    void toggleReason(Reason reason, engine::ui::TouchEvent event);
    void decline();
    void showFeedbackPanel();
    void close();

    engine::Sprite* mask_ = nullptr;
    engine::ui::Widget* layout_ = nullptr;
    engine::ui::Widget* starPanel_ = nullptr;
    engine::ui::Button* rateYes_ = nullptr;
    std::array<engine::ui::Button*, 5> stars_{};
    int choiceCount_ = 0;
    engine::ui::Button* feedbackYes_ = nullptr;
    std::array<engine::ui::Button*, 5> reasonButtons_{};
    std::array<bool, 5> reasons_{};
};
