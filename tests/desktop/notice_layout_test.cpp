// Every line the window may say, and the mark of a window that saves nothing, at each frame
// size the desktop supports: the text stays inside its box, and the boxes stay below the
// tray, so they never cover the board, the tray or a piece.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_frame_fixture.h"
#include "notice_overlay.h"
#include "opener_notice.h"
#include "save_notice.h"

namespace lumo::desktop {
namespace {

using testing::GameFrame;

// The reasons are listed by hand, so a value added to either enum is measured by the layout test
// only once it is added here too.
std::vector<std::string> everyLine() {
    std::vector<std::string> lines = {notice::missingOpener(notice::AddressKind::Page),
                                      notice::missingOpener(notice::AddressKind::Mail)};
    for (engine::NotSaving why :
         {engine::NotSaving::InUse, engine::NotSaving::Unreadable, engine::NotSaving::Newer,
          engine::NotSaving::CannotSetAside, engine::NotSaving::NotAFile, engine::NotSaving::NoLock,
          engine::NotSaving::ChangedOnDisk})
        lines.push_back(notSavingNotice(why));
    for (engine::SaveFailure why :
         {engine::SaveFailure::NoSpace, engine::SaveFailure::ReadOnly, engine::SaveFailure::NoPermission,
          engine::SaveFailure::NoFolder, engine::SaveFailure::Other})
        lines.push_back(savingFailedNotice(why));
    return lines;
}

/// A box in frame pixels, grown by `slack` on every side.
SDL_Rect inFrame(const engine::Rect& box, float grow, int slack) {
    const engine::View& view = engine::Stage::shared().view();
    // `grow` is in design units and is applied before the conversion; `slack` is in frame pixels
    // and comes after it.
    const engine::Vec2 a = view.designToFrame({box.origin.x - grow, box.origin.y - grow});
    const engine::Vec2 b =
        view.designToFrame({box.origin.x + box.size.width + grow, box.origin.y + box.size.height + grow});
    // Design y runs upwards and frame y downwards, so the corners swap places in height; min and
    // max put them in order again.
    const int left = static_cast<int>(std::min(a.x, b.x)) - slack;
    const int top = static_cast<int>(std::min(a.y, b.y)) - slack;
    // The slack also takes in the last, partly covered pixel. From 10.4 to 20.6 with a slack of 1,
    // left is 9 and the width is 21 - 9 = 12, which covers pixels 9 to 20.
    return {left, top, static_cast<int>(std::max(a.x, b.x)) + slack - left,
            static_cast<int>(std::max(a.y, b.y)) + slack - top};
}

// The right and bottom edges are outside, so an empty box holds no pixel.
bool inside(const SDL_Rect& r, int x, int y) {
    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

class NoticeLayout : public GameFrame, public ::testing::WithParamInterface<engine::Size2> {
protected:
    // The fixture's frame takes its size from the parameter, so the test runs once for each size
    // in the list below.
    [[nodiscard]] engine::Size2 frameSize() const override { return GetParam(); }
    // The notice and the mark live outside the fixture and would stay for the next test, so both
    // are cleared before the game is torn down.
    void TearDown() override {
        notice::hide();
        notice::setMark("");
        GameFrame::TearDown();
    }
};

TEST_P(NoticeLayout, EveryLineFitsItsBoxBelowTheTray) {
    ASSERT_TRUE(startClassic());
    const engine::Size2 visible = engine::Stage::shared().view().visibleSize();
    LumoBoardScene* game = board();
    ASSERT_NE(game, nullptr);
    // The tray's panel (lumo_gamelayer.png) reaches 92 units below the centre of its slots.
    const float trayBottom = game->toWorld(game->geometry().trayCentre).y - 92.0f;
    // The picture without a notice, to compare the later ones with. The game is not stepped on
    // after this, so the notice and the mark account for the differences.
    const std::unique_ptr<testing::Shot> plain = shoot();
    const int frameWidth = plain->surface()->w;
    const int frameHeight = plain->surface()->h;
    // Frame rows count downwards, so the rows from this one on are those below the tray.
    const int firstRow = static_cast<int>(toFrame({0.0f, trayBottom}).y);

    for (const std::string& line : everyLine()) {
        SCOPED_TRACE(line);
        // Each new line replaces the one before, so the loop needs no hide between them.
        notice::show(line, notice::Length::UntilHidden);
        notice::setMark(notSavingMark());
        const notice::Boxes boxes = notice::boxesFor(visible, line);
        // The bar is drawn 3 units beyond its box on each side, so that margin is added in these
        // checks and again when its pixels are left out below.
        EXPECT_LE(boxes.bar.origin.y + boxes.bar.size.height + 3.0f, trayBottom) << "the bar covers the tray";
        EXPECT_GE(boxes.mark.origin.y, 0.0f) << "the mark leaves the frame";
        EXPECT_GE(boxes.bar.origin.x, 3.0f);
        EXPECT_LE(boxes.bar.origin.x + boxes.bar.size.width + 3.0f, visible.width);
        EXPECT_LT(boxes.mark.origin.y + boxes.mark.size.height, boxes.bar.origin.y - 3.0f) << "they overlap";

        // Whatever the notice changed in the frame lies inside its bar or the mark's pill.
        const std::unique_ptr<testing::Shot> shown = shoot();
        const SDL_Rect bar = inFrame(boxes.bar, 3.0f, 1);
        const SDL_Rect mark = inFrame(boxes.mark, 0.0f, 1);
        int outside = 0;
        for (int y = std::max(0, firstRow); y < frameHeight; ++y) {
            for (int x = 0; x < frameWidth; ++x) {
                if (inside(bar, x, y) || inside(mark, x, y)) continue;
                const engine::Vec2 at{static_cast<float>(x), static_cast<float>(y)};
                // A small difference in colour is let through; only a clear change outside both
                // boxes counts.
                if (testing::distance(shown->at(at), plain->at(at)) > 8) ++outside;
            }
        }
        EXPECT_EQ(outside, 0) << "pixels of the text outside its box";
    }
}

// The names come out as 720x1280 and so on, because a size has no text of its own to use.
INSTANTIATE_TEST_SUITE_P(SupportedFrames, NoticeLayout,
                         ::testing::Values(engine::Size2{720, 1280}, engine::Size2{1080, 2340},
                                           engine::Size2{1536, 2048}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

}  // namespace
}  // namespace lumo::desktop
