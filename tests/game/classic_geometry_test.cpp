// The board and tray geometry on screens of different shapes, and the cell under a point.
#include <cmath>

#include "SceneTestFixture.h"

namespace {

// One screen and the layout expected on it. The frame is in pixels and everything after it in
// design units. The three cases use one pixel scale per screen, the smaller of width / 720 and
// height / 1280, so the other axis shows more than 720 or 1280 units: 1080x2340 scales by 1.5 and
// shows 720x1560.
struct ScreenCase {
    const char* name;
    engine::Size2 frame;
    engine::Size2 visible;
    // Half of the height beyond 1280 units, (1560 - 1280) / 2 = 140 on the tall screen and 0 on
    // the others. The board and the tray rise by it.
    float offsetY;
    // Centre of tile (0, 0), not a corner of the board: the tile's edges lie 33 units away from
    // it.
    engine::Vec2 boardOrigin;
    engine::Vec2 trayCentre;
    float slotCentreX[3];
    float backgroundScale;  // uniform scale of the background picture
    float backdropScaleY;   // the banner backdrop: 1 banner pixel in design units, plus 10
};

class ClassicGeometryTest : public SceneTestFixture, public ::testing::WithParamInterface<ScreenCase> {};

// Looks at direct children and returns the first sprite showing that image, or null if there is
// none. Children of other types fail the cast and are passed over. The parent must not be null.
const engine::Sprite* spriteNamed(const engine::Node* parent, const std::string& image) {
    for (const engine::Node* child : parent->children()) {
        const auto* sprite = dynamic_cast<const engine::Sprite*>(child);
        if (sprite != nullptr && sprite->imageName() == image) return sprite;
    }
    return nullptr;
}

// The scene must be opened after the launch with the frame of the case, because its positions are
// read from the finished scene and compared with numbers worked out by hand, not with the scene's
// own formulas.
TEST_P(ClassicGeometryTest, BoardTrayAndSlotsFollowTheVisibleArea) {
    const ScreenCase& c = GetParam();
    launch(c.frame);
    openScene();
    const engine::View& view = engine::Stage::shared().view();
    // Compared with a tolerance because the visible size comes from dividing pixels by a scale
    // such as 1.6, which a float cannot hold exactly.
    EXPECT_NEAR(view.visibleSize().width, c.visible.width, 0.01f);
    EXPECT_NEAR(view.visibleSize().height, c.visible.height, 0.01f);
    EXPECT_FLOAT_EQ(GameManage::shared().offsetY, c.offsetY);

    EXPECT_FLOAT_EQ(scene->boardOrigin.x, c.boardOrigin.x);
    EXPECT_FLOAT_EQ(scene->boardOrigin.y, c.boardOrigin.y);
    EXPECT_FLOAT_EQ(scene->trayCentre.x, c.trayCentre.x);
    EXPECT_FLOAT_EQ(scene->trayCentre.y, c.trayCentre.y);
    const engine::Rect slots[3] = {scene->leftSlot, scene->centreSlot, scene->rightSlot};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(slots[i].centre().x, c.slotCentreX[i], 1e-3f);
        EXPECT_NEAR(slots[i].centre().y, c.trayCentre.y, 1e-3f);
        EXPECT_EQ(slots[i].size, (engine::Size2{165.0f, 165.0f}));
    }

    // Every cell sits on the 66-unit lattice from the origin, row 0 at the top.
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            const engine::Vec2 at = scene->tileAt(row, col)->position();
            // The x axis runs right and the y axis up, so columns add and rows subtract. On the
            // 1080x1920 screen tile (9, 9) sits at 64 + 594 = 658 and 1015.8 - 594 = 421.8.
            EXPECT_FLOAT_EQ(at.x, c.boardOrigin.x + 66.0f * col);
            EXPECT_FLOAT_EQ(at.y, c.boardOrigin.y - 66.0f * row);
        }
    }

    const engine::Sprite* background = spriteNamed(scene, "lumo_bg.jpg");
    ASSERT_NE(background, nullptr);
    // The picture has to cover the height of the visible area: 1560 / 1280 = 1.21875 on the tall
    // screen, and 1 wherever 1280 units are visible.
    EXPECT_FLOAT_EQ(background->scaleY(), c.backgroundScale);
    EXPECT_FLOAT_EQ(background->position().x, c.visible.width * 0.5f);
    const engine::Sprite* backdrop = spriteNamed(scene, "adbg.png");
    ASSERT_NE(backdrop, nullptr);
    EXPECT_NEAR(backdrop->scaleY(), c.backdropScaleY, 1e-4f);
    EXPECT_EQ(backdrop->position(), (engine::Vec2{0.0f, 0.0f}));
}

// The board origin is 296 units left of the middle of the visible width, 360 - 296 = 64 or 480 -
// 296 = 184, and the outer slots are 237.6 units to either side of it. Heights are those of the
// 1280-unit screen plus offsetY, as in 1015.8 + 140 = 1155.8. A pixel is 720 / 1080 units on the
// phones and 1280 / 2048 on the tablet.
INSTANTIATE_TEST_SUITE_P(Screens, ClassicGeometryTest,
                         ::testing::Values(ScreenCase{"tall_1080x2340",
                                                      {1080, 2340},
                                                      {720, 1560},
                                                      140,
                                                      {64, 1155.8f},
                                                      {360, 373.2f},
                                                      {122.4f, 360, 597.6f},
                                                      1.21875f,
                                                      10.0f + 720.0f / 1080.0f},
                                           ScreenCase{"phone_1080x1920",
                                                      {1080, 1920},
                                                      {720, 1280},
                                                      0,
                                                      {64, 1015.8f},
                                                      {360, 233.2f},
                                                      {122.4f, 360, 597.6f},
                                                      1.0f,
                                                      10.0f + 1280.0f / 1920.0f},
                                           ScreenCase{"tablet_1536x2048",
                                                      {1536, 2048},
                                                      {960, 1280},
                                                      0,
                                                      {184, 1015.8f},
                                                      {480, 233.2f},
                                                      {242.4f, 480, 717.6f},
                                                      1.0f,
                                                      10.0f + 1280.0f / 2048.0f}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             // The name becomes the suffix of the test's name, so it has to be
                             // unique in the suite and made of letters, digits and underscores.
                             return std::string(info.param.name);
                         });

// A Java side that answers a banner of 0 pixels (the page's) gets no strip for it.
TEST_F(SceneTestFixture, NoBannerLaysNoBackdrop) {
    launch();
    // Set between the launch and the opening of the scene, so that the scene is built with a
    // banner height of 0.
    GameManage::shared().bannerHeight = 0;
    openScene();
    // Finding the background shows that the scene was built and the lookup works, so the null for
    // the backdrop means that it is absent.
    EXPECT_NE(spriteNamed(scene, "lumo_bg.jpg"), nullptr);
    EXPECT_EQ(spriteNamed(scene, "adbg.png"), nullptr);
}

// A point in scene units and the cell it belongs to. Row and column may lie outside 0 to 9, since
// the lookup does not stop at the edges of the board.
struct PointCase {
    engine::Vec2 point;
    int row, col;
};

class ClassicPointToCellTest : public SceneTestFixture, public ::testing::WithParamInterface<PointCase> {};

// boardOrigin (64, 1015.8): a cell owns its right and bottom edges, not its left and top.
TEST_P(ClassicPointToCellTest, CellUnderAPoint) {
    launch();
    openScene();
    // No case expects 99, so a lookup that left its outputs unwritten would fail.
    int row = 99;
    int col = 99;
    scene->getRowAndColByPoint(GetParam().point, row, col);
    EXPECT_EQ(row, GetParam().row);
    EXPECT_EQ(col, GetParam().col);
}

INSTANTIATE_TEST_SUITE_P(Boundaries, ClassicPointToCellTest,
                         ::testing::Values(PointCase{{97.0f, 1015.8f}, 0, 0},   // right edge of (0, 0)
                                           PointCase{{97.01f, 1015.8f}, 0, 1},  // just past it
                                           PointCase{{31.0f, 1015.8f}, 0, -1},  // left edge: the neighbour's
                                           PointCase{{30.9f, 1015.8f}, 0, -1},  // left of the board
                                           PointCase{{64.0f, 982.8f}, 0, 0},    // bottom edge of (0, 0)
                                           PointCase{{64.0f, 982.79f}, 1, 0},   // just below it
                                           PointCase{{64.0f, 1048.8f}, -1, 0},  // top edge: above the board
                                           PointCase{{691.0f, 388.8f}, 9, 9},   // bottom-right corner
                                           PointCase{{691.01f, 388.79f}, 10, 10},  // just outside it
                                           PointCase{{1.0e30f, -1.0e30f}, 1000000, 1000000},
                                           PointCase{{NAN, NAN}, -1, -1}));

using ClassicLatticeTest = SceneTestFixture;

// Converts each cell to its centre and back. The range goes two cells past every edge, so a clamp
// to the board in either direction would fail here, and the tall screen brings in an origin raised
// by 140.
TEST_F(ClassicLatticeTest, EveryCellCentreMapsBackToItsCell) {
    launch({1080, 2340});
    openScene();
    for (int row = -2; row < 12; ++row) {
        for (int col = -2; col < 12; ++col) {
            int r = 0;
            int c = 0;
            scene->getRowAndColByPoint(scene->getPointByRowCol(row, col), r, c);
            EXPECT_EQ(r, row);
            EXPECT_EQ(c, col);
        }
    }
}

}  // namespace
