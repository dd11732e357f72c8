// The rating dialog: stars, the store page for a good rating, the feedback form and mail
// for a poor one, and how declining stops the offer for good.
#include <array>
#include <string>
#include <vector>

#include "UiTestFixture.h"
#include "core/GameConfig.h"
#include "ui/CommonRateMe.h"

namespace {

// Follows a rating through the dialog's two panels. The star panel leads either straight to the
// store address or to a feedback form, whose chosen reasons become the body of a mailto address;
// rate() takes the step that decides between them. The outcome is read from outside the dialog:
// the addresses handed to the platform, the stored numbers `rate` and `cancelRate`, and whether
// the dialog is still a child of its layer.
const std::string kMailStart =
    std::string("mailto:") + GameConfig::feedbackAddress + "?subject=Lumo%20Block%20Puzzle&body=";

class RateDialogTest : public UiTestFixture {
protected:
    void SetUp() override {
        UiTestFixture::SetUp();
        open();
    }

    // Also called in the middle of a test: it builds a new dialog in a new scene and repoints
    // `holder` and `dialog`, so widget pointers taken from the previous dialog must not be used
    // after it.
    void open() {
        holder = engine::Layer::create();
        runInNewScene(holder);
        dialog = CommonRateMe::create();
        dialog->InitMenu(0);
        holder->addChild(dialog, 350);
    }

    [[nodiscard]] bool dialogOpen() const { return !childrenOfType<CommonRateMe>(holder).empty(); }

    // With 1 to 3 stars the dialog stays open and shows the feedback form, so further presses can
    // follow. With 4 it closes, and `dialog` must not be pressed again.
    void rate(int stars) {
        press(dialog, "star_" + std::to_string(stars));
        press(dialog, "btnyes");
    }

    static std::string normalFrame(engine::ui::Button* b) { return b->normalImage().name; }

    engine::Layer* holder = nullptr;
    CommonRateMe* dialog = nullptr;
};

TEST_F(RateDialogTest, ConfirmStaysDisabledUntilAStarIsChosenAndTheLastChoiceCounts) {
    engine::ui::Button* yes = button(dialog, "btnyes");
    ASSERT_NE(yes, nullptr);
    EXPECT_FALSE(yes->enabled());
    press(dialog, "btnyes");
    EXPECT_TRUE(dialogOpen());

    press(dialog, "star_5");
    press(dialog, "star_2");
    EXPECT_TRUE(yes->enabled());
    EXPECT_EQ(dialog->choiceCount(), 2);
    // Choosing 2 after 5 has to empty stars 3 to 5 again, which gives two full stars and three
    // empty ones.
    const std::array<const char*, 5> expected{"rr_star_full.png", "rr_star_full.png", "rr_star.png",
                                              "rr_star.png", "rr_star.png"};
    for (int i = 0; i < 5; ++i) {
        engine::ui::Button* star = button(dialog, "star_" + std::to_string(i + 1));
        EXPECT_EQ(normalFrame(star), expected[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(star->normalImage().source, engine::ui::ImageSource::Frame);
    }
}

TEST_F(RateDialogTest, FourOrFiveStarsOpenTheStorePageAndNeverAskAgain) {
    rate(4);
    EXPECT_EQ(engine::Platform::shared().takeAddresses(),
              std::vector<std::string>{GameConfig::storePageAddress});
    EXPECT_EQ(storedInt("rate"), 1);
    EXPECT_FALSE(dialogOpen());
}

TEST_F(RateDialogTest, ThreeStarsOrFewerTurnTheDialogIntoTheFeedbackForm) {
    rate(3);
    EXPECT_TRUE(dialogOpen());
    EXPECT_TRUE(engine::Platform::shared().takeAddresses().empty());
    EXPECT_EQ(storedInt("rate"), 0);
    EXPECT_FALSE(widget(dialog, "panelStar")->visible());
    EXPECT_TRUE(widget(dialog, "panelCheckBox")->visible());
    // The star choice does not carry over: the form starts with nothing chosen, and so its send
    // button is disabled.
    EXPECT_EQ(dialog->choiceCount(), 0);
    EXPECT_FALSE(button(dialog, "s_btnyes")->enabled());
    for (const char* name : {"s_star_1", "s_star_2", "s_star_3"}) {
        auto* star = dynamic_cast<engine::ui::Picture*>(widget(dialog, name));
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(star->image().name, "rr_star_full.png") << name;
    }
}

TEST_F(RateDialogTest, ALowRatingShowsOnlyItsOwnStarsAboveTheForm) {
    rate(1);
    EXPECT_EQ(dynamic_cast<engine::ui::Picture*>(widget(dialog, "s_star_1"))->image().name,
              "rr_star_full.png");
    EXPECT_NE(dynamic_cast<engine::ui::Picture*>(widget(dialog, "s_star_2"))->image().name,
              "rr_star_full.png");
}

TEST_F(RateDialogTest, AReasonSelectedAndDeselectedAgainDisablesSending) {
    rate(2);
    engine::ui::Button* send = button(dialog, "s_btnyes");
    press(dialog, "s_btnFour");
    EXPECT_TRUE(send->enabled());
    EXPECT_EQ(normalFrame(button(dialog, "s_btnFour")), "rr_button_select.png");
    // A second press on the same reason takes it back. It was the only one chosen, so the count of
    // reasons is zero again and sending is disabled.
    press(dialog, "s_btnFour");
    EXPECT_FALSE(send->enabled());
    EXPECT_EQ(normalFrame(button(dialog, "s_btnFour")), "rr_button_no_select.png");
}

// `body` is already percent-encoded, because it is joined to kMailStart unchanged and compared
// with the whole address.
struct MailCase {
    std::vector<std::string> pressed;  // in this order
    std::string body;
};

class RateDialogMailTest : public RateDialogTest, public ::testing::WithParamInterface<MailCase> {};

TEST_P(RateDialogMailTest, TheMailListsTheReasonsInTheFormsOrder) {
    rate(2);
    for (const std::string& name : GetParam().pressed) press(dialog, name);
    press(dialog, "s_btnyes");
    EXPECT_EQ(engine::Platform::shared().takeAddresses(),
              std::vector<std::string>{kMailStart + GetParam().body});
    EXPECT_EQ(storedInt("rate"), 1);
    EXPECT_FALSE(dialogOpen());
}

// The form's order is Two, Three, Four, Five and then One, whose "Other Reason:" heading comes
// last after an empty line. The second case presses Five, Four, Three and still expects design,
// hard, boring. In the last case s_btnOne is pressed twice and drops out, which leaves the design
// line alone. Each %0D%0A is an encoded line break.
INSTANTIATE_TEST_SUITE_P(
    Reasons, RateDialogMailTest,
    ::testing::Values(MailCase{{"s_btnTwo", "s_btnOne"}, "--%20Too%20many%20ads.%0D%0A%0D%0AOther%20Reason%3A%0D%0A"},
                      MailCase{{"s_btnFive", "s_btnFour", "s_btnThree"},
                               "--%20Poor%20design.%0D%0A--%20It%27s%20too%20hard.%0D%0A--%20It%27s%20boring.%0D%0A"},
                      MailCase{{"s_btnTwo", "s_btnFive", "s_btnFour", "s_btnThree", "s_btnOne"},
                               "--%20Too%20many%20ads.%0D%0A--%20Poor%20design.%0D%0A--%20It%27s%20too%20hard.%0D%0A"
                               "--%20It%27s%20boring.%0D%0A%0D%0AOther%20Reason%3A%0D%0A"},
                      MailCase{{"s_btnOne", "s_btnThree", "s_btnOne"}, "--%20Poor%20design.%0D%0A"}));

TEST_F(RateDialogTest, TheThirdRefusalOnEitherPanelStopsTheOffer) {
    struct Refusal {
        bool onFeedbackPanel;
        int rateAfter;
    };
    // The middle refusal is made on the feedback form, so both panels must add to one counter.
    // `rate` stays 0 at counts 1 and 2 and becomes 1 at count 3, the same value that a good rating
    // stores.
    const Refusal refusals[] = {{false, 0}, {true, 0}, {false, 1}};
    int count = 0;
    for (const Refusal& r : refusals) {
        // The set-up has opened the dialog for the first round; later rounds need a new one, since
        // a refusal closes it.
        if (count > 0) open();
        if (r.onFeedbackPanel) {
            rate(3);
            press(dialog, "s_btnno");
        } else {
            press(dialog, "btnno");
        }
        ++count;
        EXPECT_FALSE(dialogOpen()) << count;
        EXPECT_EQ(storedInt("cancelRate"), count);
        EXPECT_EQ(storedInt("rate"), r.rateAfter) << count;
    }
}

TEST_F(RateDialogTest, EveryButtonClicks) {
    takeSounds();
    // One star leads to the form, so these four presses cover buttons on both panels and must give
    // four sounds.
    press(dialog, "star_1");
    press(dialog, "btnyes");
    press(dialog, "s_btnOne");
    press(dialog, "s_btnno");
    EXPECT_EQ(takeSounds(), std::vector<std::string>(4, "button.mp3"));
}

TEST_F(RateDialogTest, TouchesBesideThePanelsReachNothingBelow) {
    int reached = 0;
    engine::TouchListener* below = engine::TouchListener::create();
    below->onBegan = [&reached](const engine::Touch&) {
        ++reached;
        return true;
    };
    engine::Stage::shared().input().add(below, holder);
    touchAt({5.0f, 5.0f});
    EXPECT_EQ(reached, 0);
}

}  // namespace
