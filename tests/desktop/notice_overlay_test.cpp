// The host's notices: drawn over the scene, timed on the stage's frames, and shown when an
// address finds no program to open it.
#include "notice_overlay.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform.h"
#include "game_frame_fixture.h"
#include "opener_notice.h"
#include "shot_files.h"

namespace lumo::desktop {
namespace {

using testing::GameFrame;

// The text must match one command as a whole; a notice split over several commands would not be
// found.
bool listShows(const engine::DrawList& list, const std::string& text) {
    for (const engine::DrawCommand& c : list.commands) {
        if (c.kind == engine::DrawKind::Text && c.text == text) return true;
    }
    return false;
}

class NoticeTest : public GameFrame {
protected:
    // The notice is kept outside the stage and outlives a test, so it is hidden before the fixture
    // goes.
    void TearDown() override {
        notice::hide();
        GameFrame::TearDown();
    }
    // Builds the list as the window does, the scene first and the notice over it, and searches the
    // commands without drawing a pixel.
    bool shows(const std::string& text) {
        engine::DrawList list;
        engine::Stage::shared().render(list);
        notice::drawOver(list, engine::Stage::shared().view().visibleSize());
        return listShows(list, text);
    }
};

TEST_F(NoticeTest, LastsAsLongAsAsked) {
    ASSERT_TRUE(run({"launch"}));
    struct Case {
        const char* name;
        notice::Length length;
        double seconds;
        bool shown;
    };
    // The second and third rows close in on a brief notice's three seconds: it is still there at
    // 2.9 and gone at 3.1.
    for (const Case& c : {Case{"brief, just shown", notice::Length::Brief, 0.0, true},
                          Case{"brief, near its end", notice::Length::Brief, 2.9, true},
                          Case{"brief, after its time", notice::Length::Brief, 3.1, false},
                          Case{"until hidden, long after", notice::Length::UntilHidden, 30.0, true}}) {
        // Showing a notice starts its time afresh, so the wait of one row does not count towards
        // the next, even for the same text.
        notice::show("Saving is off", c.length);
        ASSERT_TRUE(run({"wait " + std::to_string(c.seconds)}));
        EXPECT_EQ(shows("Saving is off"), c.shown) << c.name;
        // An expired notice must also be forgotten, not merely left out of the drawing.
        EXPECT_EQ(notice::current().empty(), !c.shown) << c.name;
    }
}

TEST_F(NoticeTest, ANewNoticeReplacesTheLastAndHideTakesItAway) {
    ASSERT_TRUE(run({"launch"}));
    notice::show("first", notice::Length::UntilHidden);
    // Called without a length, and over a notice that would have stayed until hidden: the new one
    // takes its place all the same.
    notice::show("second");
    EXPECT_FALSE(shows("first"));
    EXPECT_TRUE(shows("second"));
    notice::hide();
    EXPECT_FALSE(shows("second"));
}

TEST_F(NoticeTest, StaysThroughASceneChange) {
    ASSERT_TRUE(run({"launch"}));
    notice::show("kept", notice::Length::UntilHidden);
    // The scene's name is checked too; if the tap had led nowhere, the notice would have stayed
    // without proving anything.
    ASSERT_TRUE(run({"tap-widget btnplay", "wait 0.5", R"(expect /scene "classic")"}));
    EXPECT_TRUE(shows("kept"));
}

// Without xdg-open the rating and the feedback mail say so in the window.
TEST_F(NoticeTest, AnAddressWithNoOpenerIsToldInTheWindow) {
    const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    // PATH now names a folder that does not exist, so no opener can be found, even on a machine
    // that has one.
    setenv("PATH", (dir_.path() / "nothing-here").c_str(), 1);
    ASSERT_TRUE(run({"launch"}));
    // Inside the bar, above the letters.
    const engine::Size2 visible = engine::Stage::shared().view().visibleSize();
    const engine::Rect bar = notice::boxesFor(visible, "").bar;
    // Five units below the bar's upper edge, since design y runs upwards. The same point is read
    // before and after the notice appears.
    const engine::Vec2 inBar = toFrame({visible.width * 0.5f, bar.origin.y + bar.size.height - 5.0f});
    const testing::Rgb before = shoot()->at(inBar);
    struct Case {
        const char* address;
        const char* shot;
    };
    for (const Case& c : {Case{"https://lumo.example/store/lumo-block-puzzle", "notice-page"},
                          Case{"mailto:feedback@lumo.example?subject=Lumo", "notice-mail"}}) {
        EXPECT_FALSE(engine::Platform::shared().openAddress(c.address));
        const std::string line = notice::missingOpener(c.address);
        EXPECT_TRUE(shows(line)) << c.address;
        std::unique_ptr<testing::Shot> shot = shoot();
        // The picture is kept before its colours are checked, so it is there to look at when a
        // check fails.
        testing::keepShot(*shot, c.shot);
        const testing::Rgb bar = shot->at(inBar);
        // Two checks work together: the point has the bar's colour, and it differs from what was
        // there before. A scene that already had that colour could not pass.
        EXPECT_TRUE(testing::near(bar, {44, 50, 100}, 4)) << c.address;
        EXPECT_GT(testing::distance(bar, before), 12) << c.address;
    }
    setenv("PATH", oldPath.c_str(), 1);
}

}  // namespace
}  // namespace lumo::desktop
