#pragma once
// The game at 1080x1920 in the offscreen session, driven by scenario lines as `lumo
// --script` runs them, with shots of the frame to probe.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/LumoGameElement.h"
#include "core/GameManage.h"
#include "display_fixture.h"
#include "engine/stage.h"
#include "offscreen_session.h"
#include "scenes/common/LumoBoardScene.h"
#include "script_adapter.h"

namespace lumo::desktop::testing {

/// A copy of a drawn frame: later draws reuse the session's surface.
class Shot {
public:
    explicit Shot(SDL_Surface* frame) : copy_(SDL_DuplicateSurface(frame)) {}
    ~Shot() {
        if (copy_ != nullptr) SDL_FreeSurface(copy_);
    }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;

    /// The pixel under a point in frame pixels.
    [[nodiscard]] Rgb at(engine::Vec2 px) const {
        return pixelAt(copy_, static_cast<int>(px.x), static_cast<int>(px.y));
    }
    [[nodiscard]] SDL_Surface* surface() const { return copy_; }

private:
    SDL_Surface* copy_;
};

inline int brightness(Rgb c) {
    return c.r + c.g + c.b;
}
inline int distance(Rgb a, Rgb b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

class GameFrame : public ::testing::Test {
protected:
    void SetUp() override {
        HostOptions options;
        options.frame = frameSize();
        options.settingsPath = (dir_.path() / "host-settings.lumo").string();
        options.noJava = true;
        ASSERT_TRUE(session_.start(options, false));
        scenario_ = std::make_unique<HostScenario>([] {}, dumps_, errors_);
    }
    void TearDown() override { scenario_.reset(); }
    /// The frame in pixels; a fixture of another size says so here.
    [[nodiscard]] virtual engine::Size2 frameSize() const { return {1080, 1920}; }

    /// Runs scenario lines in order; the first failing one fails the test with its message.
    ::testing::AssertionResult run(const std::vector<std::string>& lines) {
        for (const std::string& line : lines) {
            if (!scenario_->runLine(line, ++lineNumber_)) {
                return ::testing::AssertionFailure() << "'" << line << "' failed: " << errors_.str();
            }
        }
        return ::testing::AssertionSuccess();
    }

    /// Launches (after `setUp`, lines for before launch) and opens Classic from the menu.
    ::testing::AssertionResult startClassic(std::vector<std::string> setUp = {}, int seed = 7) {
        setUp.push_back("seed " + std::to_string(seed));
        for (const char* line : {"launch", "tap-widget btnplay", "wait 0.5", R"(expect /scene "classic")"})
            setUp.emplace_back(line);
        return run(setUp);
    }

    std::unique_ptr<Shot> shoot() { return std::make_unique<Shot>(session_.draw()); }

    /// The running game scene, or null.
    static LumoBoardScene* board() {
        engine::Scene* scene = engine::Stage::shared().runningScene();
        if (scene == nullptr) return nullptr;
        for (engine::Node* child : scene->children()) {
            if (auto* game = dynamic_cast<LumoBoardScene*>(child)) return game;
        }
        return nullptr;
    }

    static engine::Vec2 toFrame(engine::Vec2 design) {
        return engine::Stage::shared().view().designToFrame(design);
    }
    /// A point of board cell (row, col) in design units; (0.5, 0.5) is its centre, in cell sizes.
    static engine::Vec2 cellDesign(int row, int col, float across = 0.5f, float up = 0.5f) {
        LumoBoardScene* game = board();
        const engine::Vec2 centre = game->getPointByRowCol(row, col);
        const float cell = kCellSize;
        return game->toWorld({centre.x + (across - 0.5f) * cell, centre.y + (up - 0.5f) * cell});
    }
    /// The centre of a node's box in design units.
    static engine::Vec2 centreOf(const engine::Node& node) {
        const engine::Size2 size = node.contentSize();
        return node.toWorld({size.width * 0.5f, size.height * 0.5f});
    }

    TempDir dir_;
    OffscreenSession session_;
    std::ostringstream dumps_, errors_;
    std::unique_ptr<HostScenario> scenario_;
    int lineNumber_ = 0;
};

}  // namespace lumo::desktop::testing
