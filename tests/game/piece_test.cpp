// The piece tile and the piece node: colours, flags, the layout of every catalogue shape
// and the touch feedback.
#include <vector>

#include "GameTestFixture.h"
#include "board/LumoGameElement.h"
#include "core/GameContext.h"
#include "model/PendingTileManager.h"
#include "pieces/LumoPendingElement.h"
#include "pieces/LumoPendingPoint.h"

namespace {

// Builds tiles and pieces without a board or tray and checks their state straight after each call.
// Pieces come from pieceOf, which takes a shape from the manager and lets the piece lay out its
// tiles; the layout test then compares every shape in its table with measured positions and sizes.
// Only the touch feedback needs a running scene and frames, because scaling happens over time; the
// other tests read results at once. The manager has to be initialised in SetUp before a test asks
// it for a shape.
class PieceTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        loadTestTileFrames();
        manager.init();
    }

    LumoPendingPoint* pieceOf(int group, int shapeIndex) {
        LumoPendingPoint* piece = LumoPendingPoint::create();
        piece->shape = manager.getTiles(group, shapeIndex);
        // Reads the shape set just above, so the order matters: with no shape, configData adds no
        // tile and the anchor stays null.
        piece->configData();
        return piece;
    }

    /// A running scene, so that actions advance.
    engine::Scene* runScene() {
        engine::Stage::shared().createView("test", {720, 1280}, 1.0f);
        engine::Scene* scene = engine::Scene::create();
        engine::Stage::shared().runScene(scene);
        return scene;
    }

    // Initialised while the fixture is being constructed, before SetUp runs, so
    // GameContext::current() must already be usable at that point.
    PendingTileManager manager{GameContext::current().random()};
};

TEST_F(PieceTest, PieceTileColoursShowNineFrames) {
    // Colours 9 to 11 have no frame of their own and reuse the one three lower: 9 shows s6.png, 10
    // shows s7.png, and 11 shows the same s8.png as colour 8.
    const struct {
        eTileColorType colour;
        const char* frame;
    } cases[] = {{0, "s0.png"}, {5, "s5.png"}, {8, "s8.png"}, {9, "s6.png"}, {10, "s7.png"}, {11, "s8.png"}};
    for (const auto& c : cases) {
        LumoPendingElement* tile = LumoPendingElement::create(2, 3);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->imageName(), "shadow.png") << "uncoloured";
        tile->setPosition(12.0f, 34.0f);
        tile->setMyColor(c.colour);
        EXPECT_EQ(tile->imageName(), c.frame) << "colour " << c.colour;
        EXPECT_EQ(tile->position(), (engine::Vec2{12.0f, 34.0f})) << "colouring keeps the place";
        EXPECT_EQ(tile->getRow(), 2);
        EXPECT_EQ(tile->getCol(), 3);
    }
}

using FlagGetter = bool (LumoTileSprite::*)() const;
using FlagSetter = void (LumoTileSprite::*)(int);

// Both tile kinds share the flag accessors; a boolean setter keeps only the lowest bit.
TEST_F(PieceTest, FlagSettersKeepTheLowestBit) {
    // The accessors are named through the common base class, so one table of member pointers
    // drives both kinds of tile.
    const struct {
        FlagSetter set;
        FlagGetter get;
    } flags[] = {{&LumoTileSprite::setIsNeedRemove, &LumoTileSprite::getIsNeedRemove},
                 {&LumoTileSprite::setIsBlinking, &LumoTileSprite::getIsBlinking},
                 {&LumoTileSprite::setIgnoreCheck, &LumoTileSprite::getIgnoreCheck}};
    // A plain conversion to bool would fail here: 2, -2 and 256 are non-zero but end in a 0 bit,
    // so they store false, while -1 has every bit set and stores true.
    const struct {
        int value;
        bool stored;
    } values[] = {{0, false}, {1, true}, {2, false}, {3, true}, {-1, true}, {-2, false}, {256, false}};

    std::vector<LumoTileSprite*> tiles = {LumoPendingElement::create(0, 0), LumoGameElement::create(0, 0)};
    for (LumoTileSprite* tile : tiles) {
        ASSERT_NE(tile, nullptr);
        for (const auto& flag : flags) {
            EXPECT_FALSE((tile->*flag.get)()) << "false after creation";
            for (const auto& v : values) {
                (tile->*flag.set)(v.value);
                EXPECT_EQ((tile->*flag.get)(), v.stored) << v.value;
            }
        }
        EXPECT_EQ(tile->getImgIndex(), 0);
    }
}

TEST_F(PieceTest, TileHintAndIdleFlags) {
    LumoPendingElement* tile = LumoPendingElement::create(1, 4);
    tile->setImgIndex(6);
    tile->runTipsAnimation();
    tile->runIdleAnimation();
    EXPECT_TRUE(tile->isShowingTips());
    EXPECT_FALSE(tile->isIdle()) << "no idle while hinting";
    tile->stopTipsAnimation();
    tile->runIdleAnimation();
    EXPECT_TRUE(tile->isIdle());
    // The event is passed in by hand, so the test needs no frames to reach the end of a loop.
    tile->animationEvent(nullptr, engine::MovementEvent::LoopComplete, "Idle");
    EXPECT_TRUE(tile->isIdle()) << "only the completion ends it";
    tile->animationEvent(nullptr, engine::MovementEvent::Complete, "Idle");
    EXPECT_FALSE(tile->isIdle());

    // Lift, blink flag, row 1 and column 4 all differ from their cleared values before reset, so
    // the checks can tell a cleared field from one that was left alone.
    tile->runTouchAnimation(true);
    tile->setIsBlinking(1);
    tile->reset();
    EXPECT_FALSE(tile->isLifted() || tile->getIsBlinking());
    EXPECT_EQ(tile->getRow(), 0);
    EXPECT_EQ(tile->getCol(), 0);
    EXPECT_EQ(tile->getImgIndex(), 6) << "reset keeps the image index";
}

// One row of expected results per shape. Spans count steps between the outermost tiles, not tiles:
// a single tile has 0 and 0, four side by side have colSpan 3. The width is 66 times colSpan, but
// the height never drops below 99, so rowSpan 1 gives 99 rather than 66, and rowSpan 3 gives 198.
struct ShapeLayout {
    int group, shapeIndex;
    int anchorRow, anchorCol;
    int rowSpan, colSpan;
    float width, height;
    float trayX, trayY;
    float dragX, dragY;
    int tiles;
};

TEST_F(PieceTest, LayoutOfEveryCatalogueShape) {
    // trayX is zero unless the shape covers an even number of columns: two give -16.5, four give
    // 16.5. dragY is 1.04 times the height, so 99 gives 102.96 and 264 gives 274.56. dragX is
    // minus a tenth of the width from 132 up, but a width of 66 gives plus 19.8.
    const ShapeLayout table[] = {
        {0, 0, 1, 2, 0, 0, 0, 99, 0, 13.2f, 0, 102.96f, 1},
        {1, 0, 1, 1, 0, 1, 66, 99, -16.5f, 13.2f, 19.8f, 102.96f, 2},
        {1, 1, 0, 2, 1, 0, 0, 99, 0, 39.6f, 0, 102.96f, 2},
        {2, 0, 1, 1, 0, 2, 132, 99, 0, 13.2f, -13.2f, 102.96f, 3},
        {2, 1, 0, 2, 2, 0, 0, 132, 0, 13.2f, 0, 137.28f, 3},
        {3, 0, 0, 2, 3, 0, 0, 198, 0, 0, 0, 205.92f, 4},
        {3, 1, 1, 1, 0, 3, 198, 99, 16.5f, 13.2f, -19.8f, 102.96f, 4},
        {4, 0, 0, 2, 4, 0, 0, 264, 0, -13.2f, 0, 274.56f, 5},
        {4, 1, 1, 0, 0, 4, 264, 99, 0, 13.2f, -26.4f, 102.96f, 5},
        {5, 0, 0, 1, 1, 1, 66, 99, -16.5f, 39.6f, 19.8f, 102.96f, 3},
        {5, 1, 0, 1, 1, 1, 66, 99, -16.5f, 39.6f, 19.8f, 102.96f, 3},
        {5, 2, 0, 2, 1, 1, 66, 99, -16.5f, 39.6f, 19.8f, 102.96f, 3},
        {5, 3, 0, 1, 1, 1, 66, 99, -16.5f, 39.6f, 19.8f, 102.96f, 3},
        {6, 0, 0, 1, 1, 1, 66, 99, -16.5f, 39.6f, 19.8f, 102.96f, 4},
        {7, 0, 0, 1, 2, 2, 132, 132, 0, 13.2f, -13.2f, 137.28f, 5},
        {7, 1, 0, 1, 2, 2, 132, 132, 0, 13.2f, -13.2f, 137.28f, 5},
        {7, 2, 0, 3, 2, 2, 132, 132, 0, 13.2f, -13.2f, 137.28f, 5},
        {7, 3, 0, 1, 2, 2, 132, 132, 0, 13.2f, -13.2f, 137.28f, 5},
        {8, 0, 0, 1, 2, 2, 132, 132, 0, 13.2f, -13.2f, 137.28f, 9},
        {9, 0, 0, 1, 2, 1, 66, 132, -16.5f, 13.2f, 19.8f, 137.28f, 4},
        {9, 1, 0, 1, 1, 2, 132, 99, 0, 39.6f, -13.2f, 102.96f, 4},
        {10, 0, 0, 1, 2, 1, 66, 132, -16.5f, 13.2f, 19.8f, 137.28f, 5},
        {10, 1, 0, 1, 1, 2, 132, 99, 0, 39.6f, -13.2f, 102.96f, 5},
        {11, 0, 0, 2, 2, 2, 132, 132, 0, 13.2f, -13.2f, 137.28f, 5},
    };
    // Values such as 13.2 and 102.96 have no exact binary form, so the positions get a margin; the
    // sizes are whole numbers.
    constexpr float kTolerance = 1e-3f;
    for (const ShapeLayout& s : table) {
        SCOPED_TRACE(::testing::Message() << "shape (" << s.group << "," << s.shapeIndex << ")");
        LumoPendingPoint* piece = pieceOf(s.group, s.shapeIndex);
        ASSERT_NE(piece->shape, nullptr);
        EXPECT_EQ(piece->tileCount, s.tiles);
        // A piece scores one point per tile, so one column serves both checks: shape (8,0) has
        // nine tiles and scores 9.
        EXPECT_EQ(piece->getScore(), s.tiles);
        EXPECT_EQ(piece->anchorRow, s.anchorRow);
        EXPECT_EQ(piece->anchorCol, s.anchorCol);
        EXPECT_EQ(piece->rowSpan, s.rowSpan);
        EXPECT_EQ(piece->colSpan, s.colSpan);
        EXPECT_FLOAT_EQ(piece->pieceSize.width, s.width);
        EXPECT_FLOAT_EQ(piece->pieceSize.height, s.height);
        EXPECT_NEAR(piece->getOrginPos().x, s.trayX, kTolerance);
        EXPECT_NEAR(piece->getOrginPos().y, s.trayY, kTolerance);
        EXPECT_NEAR(piece->getOffsetSize().x, s.dragX, kTolerance);
        EXPECT_NEAR(piece->getOffsetSize().y, s.dragY, kTolerance);

        // One coloured tile per filled cell, on the 66-unit grid around (-132, 99).
        EXPECT_EQ(piece->anchorTile, piece->tiles[s.anchorRow][s.anchorCol]);
        EXPECT_EQ(static_cast<int>(piece->children().size()), s.tiles);
        // Indexed by group, so the shapes of one group share a colour.
        const char* frame[] = {"s0.png", "s1.png", "s2.png", "s3.png", "s4.png", "s5.png",
                               "s6.png", "s7.png", "s8.png", "s6.png", "s7.png", "s8.png"};
        for (int row = 0; row < 5; ++row) {
            for (int col = 0; col < 5; ++col) {
                LumoPendingElement* tile = piece->tiles[row][col];
                ASSERT_EQ(tile != nullptr, piece->shape->hasTile(row, col)) << row << "," << col;
                if (tile == nullptr) continue;
                // Rows run downwards and columns to the right: row 0 lies at y 99 and row 4 at 99
                // - 264 = -165, while column 2 lies at x 0.
                EXPECT_EQ(tile->position(), (engine::Vec2{-132.0f + 66.0f * col, 99.0f - 66.0f * row}));
                EXPECT_EQ(tile->position(), piece->getPointByRowCol(row, col));
                EXPECT_EQ(tile->parent(), piece);
                EXPECT_EQ(tile->order(), 1);
                EXPECT_EQ(tile->anchor(), (engine::Vec2{0.5f, 0.5f}));
                EXPECT_EQ(tile->imageName(), frame[s.group]);
                EXPECT_EQ(tile->getRow(), row);
                EXPECT_EQ(tile->getCol(), col);
            }
        }
    }
}

TEST_F(PieceTest, ConfigDataWithoutAShapeMakesNothing) {
    LumoPendingPoint* piece = LumoPendingPoint::create();
    ASSERT_NE(piece, nullptr);
    piece->configData();
    EXPECT_TRUE(piece->children().empty());
    EXPECT_EQ(piece->tileCount, 0);
    EXPECT_EQ(piece->anchorTile, nullptr);
    // With no tile to measure, the bounds keep their starting values, a minimum above and a
    // maximum below any grid position.
    EXPECT_EQ(piece->minX, 10000);
    EXPECT_EQ(piece->maxX, -10000);
    EXPECT_EQ(piece->origin, (engine::Vec2{0.0f, 0.0f}));
    EXPECT_EQ(piece->anchor(), (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(piece->getOrginPos(), (engine::Vec2{0.0f, 13.2f}));
}

TEST_F(PieceTest, TouchFeedbackScalesOnlyTheTiles) {
    engine::Scene* scene = runScene();
    LumoPendingPoint* piece = pieceOf(8, 0);
    scene->addChild(piece);
    engine::Sprite* decoration = engine::Sprite::fromFile("shadow.png");
    piece->addChild(decoration, 5);

    auto settle = [] {
        // Ten frames, a sixth of a second, must be enough for the scaling to finish.
        for (int i = 0; i < 10; ++i) engine::Stage::shared().frame(1.0f / 60.0f);
    };
    piece->touchDownEvent();
    settle();
    for (engine::Node* child : piece->children()) {
        EXPECT_FLOAT_EQ(child->scale(), child == decoration ? 1.0f : 0.8f);
    }
    // Moved away from 1 before the release: at 1.0 a decoration that was wrongly scaled back with
    // the tiles would go unnoticed.
    decoration->setScale(1.5f);
    piece->touchUpEvent();
    settle();
    for (engine::Node* child : piece->children()) {
        EXPECT_FLOAT_EQ(child->scale(), child == decoration ? 1.5f : 1.0f);
    }
    EXPECT_FLOAT_EQ(piece->scale(), 1.0f);
}

}  // namespace
