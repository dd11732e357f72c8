// Classic at 1080x1920, drawn offscreen: the board, the tray and the game-over dialog show
// what the draw list says, judged at key pixels against the image files themselves.
#include <string>

#include "frame_probe.h"
#include "game_frame_fixture.h"
#include "model/GameRecords.h"
#include "pieces/LumoPendingPoint.h"
#include "ui/LumoEndSence.h"

namespace lumo::desktop {
namespace {

using testing::Rgb;

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class ClassicFrame : public testing::GameFrame {
protected:
    /// Compares the shot with the pictures at a design point. False when the point cannot be
    /// judged there (blending, an edge, text); else `shownBy` names the picture on top.
    bool probe(const testing::Shot& shot, engine::Vec2 design, std::string& shownBy,
               const std::string& label) {
        engine::DrawList list;
        engine::Stage::shared().render(list);
        const engine::DrawCommand* top = nullptr;
        const std::optional<Rgb> expected = testing::expectedAt(list, design, pictures_, &top);
        if (!expected || top == nullptr) return false;
        shownBy = top->image;
        EXPECT_TRUE(testing::near(shot.at(toFrame(design)), *expected, 12))
            << label << " at design (" << design.x << ", " << design.y << ")";
        return true;
    }

    /// Probes a few points of a cell until one can be judged; the picture shown there.
    std::string probeCell(const testing::Shot& shot, int row, int col, engine::Vec2* judgedAt = nullptr) {
        for (const engine::Vec2 at : {engine::Vec2{0.5f, 0.5f},
                                      {0.3f, 0.3f},
                                      {0.7f, 0.7f},
                                      {0.3f, 0.7f},
                                      {0.7f, 0.3f},
                                      {0.5f, 0.2f},
                                      {0.5f, 0.8f}}) {
            const engine::Vec2 design = cellDesign(row, col, at.x, at.y);
            std::string shownBy;
            if (probe(shot, design, shownBy, "cell " + std::to_string(row) + "," + std::to_string(col))) {
                if (judgedAt != nullptr) *judgedAt = design;
                return shownBy;
            }
        }
        return {};
    }

    testing::Pictures pictures_;
};

TEST_F(ClassicFrame, AFreshBoardShowsTheEmptyCellEverywhere) {
    ASSERT_TRUE(startClassic());
    ASSERT_NE(board(), nullptr);
    const auto shot = shoot();
    int judged = 0;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            const std::string shownBy = probeCell(*shot, row, col);
            if (shownBy.empty()) continue;
            ++judged;
            EXPECT_TRUE(endsWith(shownBy, "/shadow.png"))
                << "cell " << row << "," << col << " shows " << shownBy;
        }
    }
    EXPECT_GE(judged, 90);
}

TEST_F(ClassicFrame, APlacedPieceShowsItsTileColourOnTheBoard) {
    ASSERT_TRUE(startClassic());
    const auto before = shoot();
    const Rgb empty = before->at(toFrame(cellDesign(4, 4)));
    ASSERT_TRUE(run({"drag 0 4 4", "wait 0.5", "expect /board/4/4/occupied true"}));

    const auto after = shoot();
    int placed = 0;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            if (!board()->boardState().at(row, col).occupied) continue;
            ++placed;
            engine::Vec2 judgedAt;
            const std::string shownBy = probeCell(*after, row, col, &judgedAt);
            ASSERT_FALSE(shownBy.empty())
                << "no point of placed cell " << row << "," << col << " could be judged";
            EXPECT_TRUE(endsWith(shownBy, "/elements.png")) << "placed cell shows " << shownBy;
            const Rgb tile = after->at(toFrame(judgedAt));
            EXPECT_GT(testing::distance(tile, empty), 60) << "cell " << row << "," << col << " looks empty";
        }
    }
    EXPECT_GE(placed, 1);
}

// Each tray piece, hidden, shows the tray's backdrop; shown, its tiles stand out from it.
TEST_F(ClassicFrame, TheTrayShowsThreePiecesOverItsBackdrop) {
    ASSERT_TRUE(startClassic());
    LumoBoardScene* game = board();
    ASSERT_EQ(game->tray.size(), 3u);
    for (LumoPendingPoint* piece : game->tray) piece->setVisible(false);
    const auto backdrop = shoot();
    for (LumoPendingPoint* piece : game->tray) piece->setVisible(true);
    const auto shot = shoot();

    for (std::size_t slot = 0; slot < game->tray.size(); ++slot) {
        const LumoPendingPoint* piece = game->tray[slot];
        ASSERT_NE(piece->anchorTile, nullptr);
        const engine::Vec2 px = toFrame(centreOf(*piece->anchorTile));
        EXPECT_GT(testing::distance(shot->at(px), backdrop->at(px)), 40) << "slot " << slot << " looks empty";
    }
}

const LumoEndSence* findDialog(const engine::Node& node) {
    if (const auto* dialog = dynamic_cast<const LumoEndSence*>(&node)) return dialog;
    for (const engine::Node* child : node.children()) {
        if (const LumoEndSence* found = findDialog(*child)) return found;
    }
    return nullptr;
}

/// Full but for two lone cells in every row and column, (r, r) and (r, r + 5 mod 10); a
/// single tile and two 3 by 3 squares in the tray: after the tile, nothing fits.
MatrixData lastMoveBoard() {
    MatrixData record = MatrixData::initial();
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            if (col != row && col != (row + 5) % kBoardCols) record.cells[row * kBoardCols + col] = 1;
        }
    }
    record.score = 990;
    record.tray[0] = {0, 0};
    record.tray[1] = {8, 0};
    record.tray[2] = {8, 0};
    return record;
}

TEST_F(ClassicFrame, TheGameOverDialogDimsTheGameAndShowsItsPanel) {
    PlayerData best;
    best.maxScore = 500;
    ASSERT_TRUE(startClassic({storeHexLine("matrixdata", lastMoveBoard()), storeHexLine("data", best)}, 2));
    const auto before = shoot();
    // The banner sweeps for 2.1 s after the last test; 0.4 s later the dialog pops in.
    ASSERT_TRUE(run({"drag 0 0 0", "wait 3.9", R"(expect /dialogs ["LumoEndSence"])", "wait 1"}));
    const auto after = shoot();

    // The mask: a see-through picture of one colour over the whole screen.
    engine::DrawList list;
    engine::Stage::shared().render(list);
    const engine::DrawCommand* mask = nullptr;
    for (const engine::DrawCommand& c : list.commands) {
        if (endsWith(c.image, "/layermask.png")) mask = &c;
    }
    ASSERT_NE(mask, nullptr) << "no mask drawn";
    SDL_Surface* maskPicture = pictures_.get(mask->image);
    ASSERT_NE(maskPicture, nullptr);
    const testing::Texel tint = testing::texelAt(maskPicture, maskPicture->w / 2, maskPicture->h / 2);
    ASSERT_GT(tint.alpha, 0);
    ASSERT_LT(tint.alpha, 255);
    // Below the tray and above the board: the game shows through, dimmed by the mask.
    for (const engine::Vec2 px :
         {engine::Vec2{100, 1800}, {540, 1800}, {980, 1800}, {540, 250}, {60, 1000}}) {
        const Rgb was = before->at(px);
        const Rgb is = after->at(px);
        const auto dim = [&](int under, int over) {
            return (under * (255 - tint.alpha) + over * tint.alpha) / 255;
        };
        EXPECT_TRUE(
            testing::near(is, {dim(was.r, tint.rgb.r), dim(was.g, tint.rgb.g), dim(was.b, tint.rgb.b)}, 4))
            << "at frame (" << px.x << ", " << px.y << ")";
        EXPECT_LT(testing::brightness(is), testing::brightness(was));
    }

    // The panel's picture shows wherever nothing stands on it.
    const engine::Node* dialog = findDialog(*engine::Stage::shared().runningScene());
    ASSERT_NE(dialog, nullptr);
    engine::ui::Widget* panel = nullptr;
    for (engine::Node* child : dialog->children()) {
        if (auto* w = dynamic_cast<engine::ui::Widget*>(child)) panel = w->find("overBg");
        if (panel != nullptr) break;
    }
    ASSERT_NE(panel, nullptr) << "no panel picture in the dialog";
    const engine::Size2 size = panel->contentSize();
    int onPanel = 0;
    for (int i = 1; i < 10; ++i) {
        for (int j = 1; j < 10; ++j) {
            const engine::Vec2 design = panel->toWorld(
                {size.width * static_cast<float>(i) / 10.0f, size.height * static_cast<float>(j) / 10.0f});
            std::string shownBy;
            if (probe(*after, design, shownBy, "panel") && endsWith(shownBy, "/panel_over.png")) ++onPanel;
        }
    }
    EXPECT_GE(onPanel, 20) << "too little of the panel could be judged";
}

}  // namespace
}  // namespace lumo::desktop
