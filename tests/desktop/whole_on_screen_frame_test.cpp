// What the player must be able to read in full, drawn offscreen at 1080x1920: the quit
// question with this game's name inside its panel, and the floating points label, at its
// highest, inside the screen and below the top bar. Each thing's pixels are found by
// drawing the frame again with it hidden; the frames are kept as PNG when LUMO_TEST_SHOTS
// names a directory.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/widget.h"
#include "game_frame_fixture.h"
#include "shot_files.h"
#include "ui/CommonSure.h"

namespace lumo::desktop {
namespace {

/// The frame pixels in which two shots differ: their bounding box and how many.
struct Difference {
    int left = 0, top = 0, right = -1, bottom = -1;
    int count = 0;
};

Difference differenceOf(const testing::Shot& with, const testing::Shot& without) {
    Difference d;
    d.left = with.surface()->w;
    d.top = with.surface()->h;
    for (int y = 0; y < with.surface()->h; ++y) {
        for (int x = 0; x < with.surface()->w; ++x) {
            const engine::Vec2 px{static_cast<float>(x), static_cast<float>(y)};
            if (testing::distance(with.at(px), without.at(px)) <= 8) continue;
            ++d.count;
            d.left = std::min(d.left, x);
            d.right = std::max(d.right, x);
            d.top = std::min(d.top, y);
            d.bottom = std::max(d.bottom, y);
        }
    }
    return d;
}

/// A box in frame pixels (y down).
struct PixelBox {
    float left, top, right, bottom;
};

class WholeOnScreen : public testing::GameFrame {
protected:
    static PixelBox frameBoxOf(const engine::Node& node) {
        const engine::Size2 size = node.contentSize();
        const engine::Vec2 a = toFrame(node.toWorld({0.0f, 0.0f}));
        const engine::Vec2 b = toFrame(node.toWorld({size.width, size.height}));
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }

    /// The pixels of `nodes`: the frame drawn with them, then without them.
    Difference pixelsOf(const std::vector<engine::Node*>& nodes, const std::string& shotName) {
        const auto with = shoot();
        testing::keepShot(*with, shotName);
        for (engine::Node* node : nodes) node->setVisible(false);
        const auto without = shoot();
        for (engine::Node* node : nodes) node->setVisible(true);
        return differenceOf(*with, *without);
    }

    static engine::ui::Widget* widgetIn(const engine::Node& owner, const std::string& name) {
        for (engine::Node* child : owner.children()) {
            if (auto* root = dynamic_cast<engine::ui::Widget*>(child)) {
                if (engine::ui::Widget* found = root->find(name)) return found;
            }
            if (engine::ui::Widget* found = widgetIn(*child, name)) return found;
        }
        return nullptr;
    }
};

TEST_F(WholeOnScreen, TheQuitQuestionNamesThisGameInsideItsPanel) {
    ASSERT_TRUE(run({"launch", "key back", "wait 0.5", R"(expect /dialogs ["CommonSure"])"}));
    engine::Scene* scene = engine::Stage::shared().runningScene();
    ASSERT_NE(scene, nullptr);
    auto* text = dynamic_cast<engine::ui::Text*>(widgetIn(*scene, "textexp"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Congratulations! Enjoy Lumo Block Puzzle ?");
    const engine::ui::Widget* panel = widgetIn(*scene, "sureBg");
    ASSERT_NE(panel, nullptr);

    const Difference d = pixelsOf({text}, "quit-question");
    ASSERT_GT(d.count, 200) << "the question is not drawn";
    const PixelBox box = frameBoxOf(*panel);
    EXPECT_GT(static_cast<float>(d.left), box.left) << "the question leaves its panel on the left";
    EXPECT_LT(static_cast<float>(d.right), box.right) << "the question leaves its panel on the right";
    EXPECT_GT(static_cast<float>(d.top), box.top);
    EXPECT_LT(static_cast<float>(d.bottom), box.bottom);
}

struct LabelCase {
    const char* name;
    int row, col;
    int points;
};

TEST_F(WholeOnScreen, TheRisenPointsLabelStaysOnScreenAndBelowTheTopBar) {
    const LabelCase cases[] = {
        {"points-label-last-column", 5, 9, 2150},  // a bar of 5 standing in column 9: six lines
        {"points-label-row-0-left", 0, 0, 10},
        {"points-label-row-0-right", 0, 9, 90},
    };
    ASSERT_TRUE(startClassic());
    LumoBoardScene* game = board();
    ASSERT_NE(game, nullptr);
    float topBarBottom = 0.0f;  // in frame pixels, y down
    for (const char* name : {"btnprev", "btnreplay", "curScore", "maxScore_dongri"}) {
        const engine::ui::Widget* widget = widgetIn(*game, name);
        ASSERT_NE(widget, nullptr) << name;
        topBarBottom = std::max(topBarBottom, frameBoxOf(*widget).bottom);
    }
    const int width = 1080;
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.name);
        game->animScore(game->getPointByRowCol(c.row, c.col), c.points);
        ASSERT_TRUE(run({"wait 0.5"}));  // at its highest
        std::vector<engine::Node*> label;
        float expectedWidth = 0.0f;
        for (engine::Node* child : game->children()) {
            if (child->order() != 350) continue;
            label.push_back(child);
            const PixelBox box = frameBoxOf(*child);
            expectedWidth += box.right - box.left;
        }
        ASSERT_EQ(label.size(), 2u) << "the digits and the plus sign";

        const Difference d = pixelsOf(label, c.name);
        ASSERT_GT(d.count, 100) << "the label is not drawn";
        EXPECT_GT(d.left, 0) << "cut at the left edge";
        EXPECT_LT(d.right, width - 1) << "cut at the right edge";
        EXPECT_GE(static_cast<float>(d.right - d.left), expectedWidth * 0.8f)
            << "part of the label is missing";
        EXPECT_GT(static_cast<float>(d.top), topBarBottom) << "over the top bar";
        ASSERT_TRUE(run({"wait 0.7"}));  // gone
    }
}

}  // namespace
}  // namespace lumo::desktop
