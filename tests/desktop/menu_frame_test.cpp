// The menu as launch shows it at 1080x1920, drawn offscreen. Each probed pixel is checked
// against the picture that the frame's draw list puts on top at that point, read straight
// from the image file: it catches misplaced, flipped, mis-scaled or mis-cut pictures
// without keeping golden screenshots.
#include "display_fixture.h"
#include "engine/stage.h"
#include "engine/ui/widget.h"
#include "frame_probe.h"
#include "offscreen_session.h"
#include "ui/LumoMainMenuSence.h"

namespace lumo::desktop {
namespace {

using testing::Pictures;
using testing::Rgb;

class MenuFrame : public ::testing::Test {
protected:
    void SetUp() override {
        HostOptions options;
        options.frame = {1080, 1920};
        options.settingsPath = (dir_.path() / "settings.lumo").string();
        options.noJava = true;
        ASSERT_TRUE(session_.start(options));
        session_.step(2);
        shot_ = session_.draw();
        engine::Stage::shared().render(list_);
    }

    engine::Node* menuLayer() const {
        engine::Scene* scene = engine::Stage::shared().runningScene();
        return scene != nullptr ? scene->childByTag(LumoMainMenuSence::kLayerTag) : nullptr;
    }

    engine::ui::Widget* widget(const std::string& name) const {
        for (engine::Node* child : menuLayer()->children()) {
            if (auto* w = dynamic_cast<engine::ui::Widget*>(child)) {
                if (engine::ui::Widget* found = w->find(name)) return found;
            }
        }
        return nullptr;
    }

    /// Compares the frame with the pictures at a design point; false when it is not judged.
    bool probe(engine::Vec2 design, const std::string& label) {
        const std::optional<Rgb> expected = testing::expectedAt(list_, design, pictures_);
        if (!expected) return false;
        const engine::Vec2 px = engine::Stage::shared().view().designToFrame(design);
        EXPECT_TRUE(testing::near(testing::pixelAt(shot_, static_cast<int>(px.x), static_cast<int>(px.y)),
                                  *expected, 12))
            << label << " at design (" << design.x << ", " << design.y << ")";
        return true;
    }

    testing::TempDir dir_;
    OffscreenSession session_;
    SDL_Surface* shot_ = nullptr;
    engine::DrawList list_;
    Pictures pictures_;
};

TEST_F(MenuFrame, LaunchShowsTheMenuAtFrameSize) {
    ASSERT_NE(menuLayer(), nullptr) << "the running scene holds no main menu layer";
    EXPECT_EQ(shot_->w, 1080);
    EXPECT_EQ(shot_->h, 1920);
}

TEST_F(MenuFrame, ButtonsShowTheirPicturesWhereTheyStand) {
    ASSERT_NE(menuLayer(), nullptr);
    int judged = 0;
    for (const char* name : {"btnplay", "btnplay_bomb", "btnsound", "btnmusic", "btnpaihang", "btnrate"}) {
        engine::ui::Widget* button = widget(name);
        if (button == nullptr) continue;
        const engine::Size2 size = button->contentSize();
        // A few points across the button, in case a caption covers its middle.
        for (const engine::Vec2 at :
             {engine::Vec2{0.5f, 0.5f}, {0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.25f}}) {
            if (probe(button->toWorld({size.width * at.x, size.height * at.y}), name)) {
                ++judged;
                break;
            }
        }
    }
    EXPECT_GE(judged, 4) << "too few buttons showed a flat patch of picture to compare";
}

TEST_F(MenuFrame, EveryFlatPatchOfTheScreenMatchesItsPicture) {
    ASSERT_NE(menuLayer(), nullptr);
    const engine::Size2 visible = engine::Stage::shared().view().visibleSize();
    int judged = 0;
    constexpr int columns = 12, rows = 20;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const engine::Vec2 design{(column + 0.5f) * visible.width / columns,
                                      (row + 0.5f) * visible.height / rows};
            if (probe(design, "screen")) ++judged;
        }
    }
    EXPECT_GE(judged, columns * rows / 3) << "too few points could be judged";
}

}  // namespace
}  // namespace lumo::desktop
