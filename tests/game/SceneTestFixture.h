#pragma once
// A game scene on the headless engine (SceneTestFixture: Classic; BoardSceneFixture<T> for
// the other mode): the game launched on a 1080x1920 view (or the frame a test asks for), a
// game layout of our own so the tests do not depend on the art, and helpers to deal known
// pieces, draw a board from a picture, drag a tray piece onto a cell through the stage's
// touches and step frames.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "GameTestFixture.h"
#include "app/GameApplication.h"
#include "board/LumoGameElement.h"
#include "engine/audio.h"
#include "engine/platform.h"
#include "engine/ui/widget.h"
#include "model/PendingTileManager.h"
#include "pieces/LumoPendingPoint.h"
#include "scenes/classic/LumoClassicSence.h"

namespace scene_test {

/// A catalogue shape by (group, shapeIndex).
using Shape = std::pair<int, int>;
inline constexpr Shape kSingle{0, 0};
inline constexpr Shape kBar2Lying{1, 0};
inline constexpr Shape kBar5Standing{4, 0};
inline constexpr Shape kBar5Lying{4, 1};
inline constexpr Shape kSmallCornerUpRight{5, 2};  // 00100 / 01100: the anchor is not the leftmost tile
inline constexpr Shape kSquare2{6, 0};
inline constexpr Shape kSquare3{8, 0};
inline constexpr Shape kPlus{11, 0};

/// Ten rows of ten characters, row 0 first: '.' is an empty cell, '0'..'8' a tile of that
/// colour, '#' a tile of colour 3.
using Picture = std::array<const char*, kBoardRows>;

inline std::string gameLayout() {
    const auto digits = [](const char* name, int x) {
        return std::string(R"({"kind":"digits","name":")") + name + R"(","x":)" + std::to_string(x) +
               R"(,"y":0,"text":"0","strip":"score_digits.png","glyphWidth":28,"glyphHeight":34,"firstChar":"0"})";
    };
    const auto button = [](const char* name, int x) {
        return std::string(R"({"kind":"button","name":")") + name + R"(","x":)" + std::to_string(x) +
               R"(,"y":0,"width":100,"height":60})";
    };
    return std::string(
               R"({"format":"lumo-layout","version":1,"root":{"name":"game","width":720,"height":1280,)") +
           R"("children":[)" +                                                             //
           R"({"name":"topleft","y":1190,"children":[)" + button("btnprev", 60) + "]}," +  //
           R"({"name":"topmiddle","y":1190,"children":[)" + digits("curScore", -100) + "," +
           digits("maxScore_dongri", 100) + "]}," +  //
           R"({"name":"topright","y":1190,"children":[)" + button("btnreplay", -60) + "]}]}}";
}

}  // namespace scene_test

template <class GameScene>
class BoardSceneFixture : public GameTestFixture {
protected:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    void SetUp() override {
        GameTestFixture::SetUp();
        if (auto* recording =
                dynamic_cast<engine::RecordingPlatform*>(&engine::Platform::shared().backend())) {
            recording->quiet = true;  // missing art is logged, and is no concern here
        }
        layoutDir = settingsPath;
        layoutDir += ".layouts";
        std::filesystem::create_directories(layoutDir);
        std::ofstream(layoutDir / "game.ExportJson") << scene_test::gameLayout();
    }

    void TearDown() override {
        scene = nullptr;
        GameTestFixture::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(layoutDir, ignored);
    }

    /// Launches the game on a view of `frame` pixels; our layout is found first.
    void launch(engine::Size2 frame = {1080.0f, 1920.0f}) {
        engine::Stage::shared().createView("scene test", frame, 1.0f);
        ASSERT_TRUE(lumoStartLibrary()->launchFinished());
        std::vector<std::string> paths = engine::Assets::shared().searchPaths();
        paths.insert(paths.begin(), layoutDir.string());
        engine::Assets::shared().setSearchPaths(paths);
    }

    /// A fake Java side with the utility class; `videoReady` is what isVideoAdLoaded answers.
    engine::FakeJava& useJavaWithVideo(bool videoReady) {
        engine::FakeJava& fake = useFakeJava();
        const char* utils = "com/pellu/tools/utils";
        for (const char* name : {"prepareFullAd", "showFullAd", "loadRewardAd", "showRewardAd", "playAd"}) {
            fake.declare(utils, name, "()V");
        }
        fake.declare(utils, "isVideoAdLoaded", "()I");
        fake.declare(utils, "isSignIn", "()I");
        fake.setResult("isVideoAdLoaded", videoReady ? 1 : 0);
        fake.setResult("isSignIn", 1);
        return fake;
    }

    /// A new game scene in a new running scene.
    GameScene* openScene() {
        engine::Scene* holder = engine::Scene::create();
        scene = GameScene::create();
        EXPECT_NE(scene, nullptr);
        holder->addChild(scene);
        engine::Stage::shared().runScene(holder);
        return scene;
    }

    static void frames(int count) {
        for (int i = 0; i < count; ++i) engine::Stage::shared().frame(kFrameSeconds);
    }
    static void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.999f)); }

    static const LumoPendingHead* shapeOf(scene_test::Shape shape) {
        return gEnvObj().tileManager->getTiles(shape.first, shape.second);
    }

    /// Replaces the tray with these shapes and lets them arrive in their slots.
    void deal(scene_test::Shape left, scene_test::Shape middle, scene_test::Shape right) {
        scene->dealTray({shapeOf(left), shapeOf(middle), shapeOf(right)});
        seconds(0.5f);
    }

    void drawBoard(const scene_test::Picture& picture) {
        for (int row = 0; row < kBoardRows; ++row) {
            for (int col = 0; col < kBoardCols; ++col) {
                const char c = picture[static_cast<std::size_t>(row)][col];
                BoardCell cell;
                if (c != '.') {
                    cell.recolour(c == '#' ? 3 : c - '0');
                    cell.occupied = true;
                }
                scene->layCell(row, col, cell);
            }
        }
    }

    /// Occupies (row, col) with this colour, as a placed piece leaves it.
    void fill(int row, int col, int colour) {
        BoardCell cell;
        cell.recolour(colour);
        cell.occupied = true;
        scene->layCell(row, col, cell);
    }
    /// Turns the occupied (row, col) into a bomb showing `count`; its colour stays.
    void layBomb(int row, int col, int count) {
        BoardCell cell = scene->boardState().at(row, col);
        cell.occupied = true;
        cell.bomb = true;
        cell.bombCount = count;
        scene->layCell(row, col, cell);
    }
    [[nodiscard]] const BoardCell& cell(int row, int col) const { return scene->boardState().at(row, col); }

    /// The board as a picture of '#' (occupied) and '.' (empty).
    [[nodiscard]] std::vector<std::string> occupancy() const {
        return boardPicture([](const BoardCell& c) { return c.occupied; });
    }
    [[nodiscard]] std::vector<std::string> previewed() const {
        return boardPicture([](const BoardCell& c) { return c.previewed; });
    }
    static std::vector<std::string> picture(const scene_test::Picture& rows) {
        std::vector<std::string> out;
        for (const char* row : rows) {
            std::string line(row);
            for (char& c : line) c = c == '.' ? '.' : '#';
            out.push_back(line);
        }
        return out;
    }

    // --- touches ---------------------------------------------------------------------
    /// Touches the middle of tray slot `slot` and waits until the lifted piece is at full size.
    void pickUp(std::size_t slot, int id = 0) {
        ASSERT_LT(slot, scene->tray.size());
        touchPoint = scene->tray[slot]->touchRect.centre();
        engine::Stage::shared().touchDesign(engine::TouchPhase::Began, id, touchPoint);
        frames(6);
    }
    /// Moves the touch so that the selected piece's anchor tile lies on `target`.
    void moveAnchorTo(engine::Vec2 target, int id = 0) {
        ASSERT_NE(scene->selectedPiece, nullptr);
        touchPoint = touchPoint + (target - scene->anchorPoint(scene->selectedPiece));
        engine::Stage::shared().touchDesign(engine::TouchPhase::Moved, id, touchPoint);
        frames(1);
    }
    void moveAnchorToCell(int row, int col, int id = 0) {
        moveAnchorTo(scene->getPointByRowCol(row, col), id);
    }
    void release(int id = 0) {
        engine::Stage::shared().touchDesign(engine::TouchPhase::Ended, id, touchPoint);
    }
    void cancel(int id = 0) {
        engine::Stage::shared().touchDesign(engine::TouchPhase::Cancelled, id, touchPoint);
    }
    /// Drags tray piece `slot` so its anchor tile lies on cell (row, col), and lets go.
    void drag(std::size_t slot, int row, int col) {
        pickUp(slot);
        moveAnchorToCell(row, col);
        release();
    }

    /// Sound effects played since the last call, by name.
    static std::vector<std::string> takeSounds() {
        std::vector<std::string> names;
        for (const engine::EffectPlay& play : engine::Audio::shared().takeEffects())
            names.push_back(play.name);
        return names;
    }
    static int count(const std::vector<std::string>& names, const std::string& name) {
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }

    /// Children of the scene of type T at drawing order `order`.
    template <class T>
    [[nodiscard]] std::vector<T*> childrenAt(int order) const {
        std::vector<T*> found;
        for (engine::Node* child : scene->children()) {
            auto* t = dynamic_cast<T*>(child);
            if (t != nullptr && child->order() == order) found.push_back(t);
        }
        return found;
    }

    /// Actions interpolate in single precision: close enough is there.
    static void expectAt(const engine::Node* node, engine::Vec2 expected) {
        EXPECT_NEAR(node->position().x, expected.x, 1e-3f);
        EXPECT_NEAR(node->position().y, expected.y, 1e-3f);
    }

    /// Opacity of a piece's tiles (they all share it).
    static int tileOpacity(const LumoPendingPoint* piece) { return piece->anchorTile->opacity(); }

    GameScene* scene = nullptr;
    /// A tap (began and ended) at the centre of the widget `name` in a layout under `owner`.
    void tapWidget(engine::Node* owner, const std::string& name) {
        engine::ui::Widget* found = nullptr;
        for (engine::Node* child : owner->children()) {
            if (auto* root = dynamic_cast<engine::ui::Widget*>(child)) found = root->find(name);
            if (found != nullptr) break;
        }
        ASSERT_NE(found, nullptr) << name;
        const engine::Size2 size = found->contentSize();
        const engine::Vec2 centre = found->toWorld({size.width * 0.5f, size.height * 0.5f});
        engine::Stage::shared().touchDesign(engine::TouchPhase::Began, 0, centre);
        engine::Stage::shared().touchDesign(engine::TouchPhase::Ended, 0, centre);
    }

    engine::Vec2 touchPoint;
    std::filesystem::path layoutDir;

private:
    template <class Predicate>
    [[nodiscard]] std::vector<std::string> boardPicture(Predicate on) const {
        std::vector<std::string> out;
        for (int row = 0; row < kBoardRows; ++row) {
            std::string line;
            for (int col = 0; col < kBoardCols; ++col)
                line += on(scene->boardState().at(row, col)) ? '#' : '.';
            out.push_back(line);
        }
        return out;
    }
};

using SceneTestFixture = BoardSceneFixture<LumoClassicSence>;
