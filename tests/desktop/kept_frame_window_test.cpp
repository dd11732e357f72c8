// The window draws only the area of the commands the stage's kept frame says changed. After
// any change to a node, what the window shows must be what a whole frame would show.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "changed_frames.h"
#include "engine/sprite.h"
#include "engine/stage.h"
#include "engine/ui/widget.h"
#include "sdl_frame_renderer.h"
#include "sdl_libraries.h"

namespace lumo::desktop {
namespace {

// Changes nodes of a small scene and checks that a window redrawn only in part looks the same as
// one drawn whole. `show()` runs ChangedFrames, whose callback hands the list and its changes to
// the renderer and notes whether only a part was drawn. `stalePixels()` then draws the stage's
// kept frame from nothing on a separate surface and counts the pixels that differ. A test
// therefore changes a node, calls `show()`, and only then counts.
constexpr int kWidth = 360, kHeight = 640;

class KeptFrameWindow : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(libraries_.ok()) << libraries_.error();
        window_ = SDL_CreateWindow("test", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
        // SDL's software renderer draws into the window's own surface, which is why stalePixels()
        // can read the shown pixels back from there.
        target_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(target_, nullptr) << SDL_GetError();
        renderer_ = std::make_unique<SdlFrameRenderer>(target_);
        engine::Stage& stage = engine::Stage::shared();
        // The window is half the design size each way, 360 x 640 for 720 x 1280, so a cell of 100
        // units covers 50 pixels.
        stage.createView("test", {kWidth, kHeight}, 1.0f)
            .setDesignResolution(720, 1280, engine::FitPolicy::FixedHeight);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::FillLayer::create({30, 40, 60, 255}));
        board = engine::ui::Widget::create();
        board->setPosition(60, 300);
        board->setContentSize({600, 600});
        board->setBackground({80, 80, 80, 255});
        scene->addChild(board);
        for (int i = 0; i < 5; ++i) {
            engine::ui::Widget* cell = engine::ui::Widget::create();
            cell->setContentSize({100, 100});
            // Cells start at x = 10, 120, 230, 340 and 450; being 100 wide, they leave gaps of 10
            // where the board shows.
            cell->setPosition(static_cast<float>(i) * 110.0f + 10.0f, 250);
            cell->setBackground({static_cast<Uint8>(50 * i), 200, 120, 255});
            board->addChild(cell);
            cells.push_back(cell);
        }
        label = engine::ui::Widget::create();
        label->setContentSize({120, 40});
        label->setPosition(300, 1150);
        // Partly transparent: drawn again without first restoring what lies under it, it would
        // come out denser and count as stale.
        label->setBackground({255, 255, 255, 160});
        scene->addChild(label);
        stage.runScene(scene);
    }
    // The frame renderer goes before the SDL renderer it was built on, and that one before its
    // window. The null checks matter because gtest runs TearDown even after an ASSERT in SetUp has
    // failed.
    void TearDown() override {
        renderer_.reset();
        if (target_ != nullptr) SDL_DestroyRenderer(target_);
        if (window_ != nullptr) SDL_DestroyWindow(window_);
    }

    /// Shows a frame as the window's loop does; true when only a part was drawn.
    bool show() {
        // Cleared first, so that a frame which never reaches the callback reports false and not
        // the last frame's answer.
        partly_ = false;
        frames_.show();
        return partly_;
    }

    /// Pixels of the window that differ from the kept frame drawn whole.
    int stalePixels() {
        SDL_Surface* shown = SDL_GetWindowSurface(window_);
        // Made in the window's pixel format, so that raw pixel values can be compared.
        SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, shown->w, shown->h, 32, shown->format->format);
        SDL_Renderer* software = SDL_CreateSoftwareRenderer(whole);
        {
            // The inner block ends `fresh` before the SDL renderer it uses is destroyed; the flush
            // makes SDL carry out its queued drawing before the pixels are read.
            SdlFrameRenderer fresh(software);
            const engine::View& view = engine::Stage::shared().view();
            fresh.draw(engine::Stage::shared().keptFrame(), view.visibleSize(), view.visibleOrigin());
            SDL_RenderFlush(software);
        }
        int stale = 0;
        for (int y = 0; y < shown->h; ++y) {
            // Rows are found by pitch, in bytes, because a row may be longer than its visible
            // pixels.
            const auto* a =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(shown->pixels) + y * shown->pitch);
            const auto* b =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(whole->pixels) + y * whole->pitch);
            for (int x = 0; x < shown->w; ++x) stale += (a[x] & 0xffffff) != (b[x] & 0xffffff) ? 1 : 0;
        }
        SDL_DestroyRenderer(software);
        SDL_FreeSurface(whole);
        return stale;
    }

    engine::ui::Widget* board = nullptr;
    // Plain pointers to nodes the board holds: after a cell is removed from it, its entry here
    // must not be used again.
    std::vector<engine::ui::Widget*> cells;
    engine::ui::Widget* label = nullptr;

private:
    SdlLibraries libraries_{SDL_INIT_VIDEO};
    SDL_Window* window_ = nullptr;
    SDL_Renderer* target_ = nullptr;
    std::unique_ptr<SdlFrameRenderer> renderer_;
    bool partly_ = false;
    // Runs inside frames_.show(), and asks `frames_` itself for the changes that belong to the
    // list it was given.
    ChangedFrames frames_{[this](const engine::DrawList& list, engine::Size2 size, engine::Vec2 origin) {
        partly_ = renderer_->presentChanges(list, frames_.changes(), size, origin);
    }};
};

TEST_F(KeptFrameWindow, EveryChangedNodeShowsAndNothingStale) {
    struct Change {
        const char* what;
        std::function<void(KeptFrameWindow&)> apply;
    };
    // Applied in this order to one scene, each on top of those before: the cell hidden by the
    // third is the one shown by the fourth, and the removed cell is not touched again.
    const std::vector<Change> changes = {
        {"a label's look",
         [](KeptFrameWindow& t) {
             t.label->setBackground({255, 0, 0, 255});
         }},
        {"a cell moved", [](KeptFrameWindow& t) { t.cells[1]->setPosition(130, 20); }},
        {"a cell hidden", [](KeptFrameWindow& t) { t.cells[2]->setVisible(false); }},
        {"a cell shown again", [](KeptFrameWindow& t) { t.cells[2]->setVisible(true); }},
        {"a cell above its neighbour",
         [](KeptFrameWindow& t) {
             t.cells[0]->setPosition(60, 250);  // over half of the next one
             t.cells[0]->setOrder(1);
         }},
        {"a cell removed", [](KeptFrameWindow& t) { t.cells[4]->removeFromParent(); }},
        {"a cell faded", [](KeptFrameWindow& t) { t.cells[3]->setOpacity(90); }},
        {"the board moved", [](KeptFrameWindow& t) { t.board->setPosition(40, 320); }},
    };
    show();
    // The first frame must already match, or a later difference could not be blamed on the change
    // just made.
    ASSERT_EQ(stalePixels(), 0);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.apply(*this);
        show();
        EXPECT_EQ(stalePixels(), 0);
        EXPECT_FALSE(show()) << "a still frame is not drawn";
    }
}

TEST_F(KeptFrameWindow, ASmallChangeIsDrawnAlone) {
    show();
    label->setBackground({0, 0, 255, 255});
    // The label is 120 x 40 units, so 60 x 20 pixels of the window: small enough that a part must
    // do. The count after it shows that the rest of the window was kept.
    EXPECT_TRUE(show());
    EXPECT_EQ(stalePixels(), 0);
}

}  // namespace
}  // namespace lumo::desktop
