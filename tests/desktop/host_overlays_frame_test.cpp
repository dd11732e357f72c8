// The host's own overlays as they are drawn over a game: the simulated video and the
// leaderboards on the generated dialog art, and the screen without a banner's strip.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bridge/LumoPlatform.h"
#include "core/GameConfig.h"
#include "core/GameManage.h"
#include "engine/platform.h"
#include "java_frame_pump.h"
#include "java_less_side.h"
#include "engine/java.h"
#include "frame_probe.h"
#include "game_frame_fixture.h"
#include "leaderboard_overlay.h"
#include "reward_overlay.h"
#include "shot_files.h"

namespace lumo::desktop {
namespace {

using testing::GameFrame;

class HostOverlaysFrame : public GameFrame {
protected:
    /// Draws the frame; every judged point of `area` (a node) shows its pictures as files hold them.
    int judgedPointsOf(const engine::Node& area, const std::string& shotName) {
        std::unique_ptr<testing::Shot> shot = shoot();
        testing::keepShot(*shot, shotName);
        engine::DrawList list;
        engine::Stage::shared().render(list);
        testing::Pictures pictures;
        const engine::Size2 size = area.contentSize();
        int judged = 0;
        for (int y = 1; y < 12; ++y) {
            for (int x = 1; x < 12; ++x) {
                const engine::Vec2 design = area.toWorld({size.width * x / 12.0f, size.height * y / 12.0f});
                const engine::DrawCommand* by = nullptr;
                const std::optional<testing::Rgb> expected = testing::expectedAt(list, design, pictures, &by);
                if (!expected || by == nullptr || by->kind != engine::DrawKind::Image) continue;
                EXPECT_TRUE(testing::near(shot->at(toFrame(design)), *expected, 12)) << by->image;
                ++judged;
            }
        }
        return judged;
    }
    static bool drawsImage(const char* file) {
        engine::DrawList list;
        engine::Stage::shared().render(list);
        for (const engine::DrawCommand& c : list.commands) {
            if (c.kind == engine::DrawKind::Image && c.image.ends_with(file)) return true;
        }
        return false;
    }
};

TEST_F(HostOverlaysFrame, TheVideoIsDrawnOnItsGeneratedPanel) {
    ASSERT_TRUE(startClassic());
    engine::Retained<jni::RewardOverlay> overlay(jni::RewardOverlay::create());
    ASSERT_TRUE(overlay);
    engine::Stage::shared().runningScene()->addChild(overlay.get(), jni::RewardOverlay::kDrawingOrder);
    overlay->show(jni::VideoState::Playing, 3);
    for (const char* file : {"panel_video.png", "btn_video_close.png", "video_badge.png"})
        EXPECT_TRUE(drawsImage(file)) << file;
    EXPECT_GE(judgedPointsOf(*overlay->closeButton()->parent(), "video-playing"), 10);
    // Caption, badge and Close stand on the panel's middle line, whatever the caption says.
    const engine::ui::Widget& panel = *static_cast<engine::ui::Widget*>(overlay->closeButton()->parent());
    const float middle = panel.contentSize().width * 0.5f;
    for (const char* name : {"videoCaption", "videoIcon", "btnclose"}) {
        const engine::ui::Widget* w = panel.findAs<engine::ui::Widget>(name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_FLOAT_EQ(w->position().x, middle) << name;
    }
    overlay->show(jni::VideoState::Watched, 0);
    EXPECT_EQ(overlay->caption(), "Reward earned!");
    testing::keepShot(*shoot(), "video-earned");
}

TEST_F(HostOverlaysFrame, TheLeaderboardsShowBothModesBestScoresOnTheirPanel) {
    ASSERT_TRUE(startClassic());
    engine::Retained<jni::LeaderboardOverlay> overlay(jni::LeaderboardOverlay::create(4321, 77));
    ASSERT_TRUE(overlay);
    engine::Stage::shared().runningScene()->addChild(overlay.get(), jni::LeaderboardOverlay::kDrawingOrder);
    EXPECT_EQ(overlay->classicScore(), "4321");
    EXPECT_EQ(overlay->bombScore(), "77");
    EXPECT_TRUE(drawsImage("panel_leaders.png"));
    EXPECT_TRUE(drawsImage("best_digits.png"));
    ASSERT_FALSE(overlay->children().empty());
    EXPECT_GE(judgedPointsOf(*overlay->children().front(), "leaderboards"), 10);
}

// Without a Java side no button is dead: the leaderboards show the game's own best scores,
// and the store page opens through the desktop's opener.
TEST_F(HostOverlaysFrame, WithoutJavaTheLeaderboardsShowTheBestScoresTheGameKeeps) {
    engine::Java::shared().setBackend(std::make_unique<JavaLessSide>());
    engine::Platform::shared().setBackend(std::make_unique<engine::RecordingPlatform>());
    ASSERT_TRUE(run({"launch"}));
    GameManage::shared().playerData.maxScore = 4321;
    GameManage::shared().playerData.bombMaxScore = 0;  // none yet
    jni::JavaFramePump pump;
    ASSERT_TRUE(run({"tap-widget btnpaihang"}));
    pump.frame();
    ASSERT_NE(pump.leaderboards(), nullptr) << "the leaderboard button did nothing";
    EXPECT_EQ(pump.leaderboards()->classicScore(), "4321");
    EXPECT_EQ(pump.leaderboards()->bombScore(), "0");
    EXPECT_TRUE(pump.keyReleased(engine::KeyBack));
    pump.frame();
    EXPECT_EQ(pump.leaderboards(), nullptr) << "Escape left them open";

    engine::Platform::shared().takeAddresses();
    ASSERT_TRUE(run({"tap-widget btnrate"}));
    EXPECT_EQ(engine::Platform::shared().takeAddresses(), std::vector<std::string>{GameConfig::storePageAddress});
}

// With the desktop's Java side the banner's height is 0: the scenes leave no strip for one.
TEST_F(HostOverlaysFrame, NoBannerLeavesNoDarkStrip) {
    auto java = std::make_unique<engine::FakeJava>();
    java->declare(LumoPlatform::kUtilsClass, "isSignIn", "()I");
    java->setResult("isSignIn", 0);
    engine::Java::shared().setBackend(std::move(java));
    ASSERT_TRUE(startClassic());
    std::unique_ptr<testing::Shot> shot = shoot();
    testing::keepShot(*shot, "no-banner");
    // 82 window pixels at zoom 0.5 were the strip: 164 frame pixels. Now only the backdrop's own edge.
    const testing::Rgb strip = shot->at({540, 1920 - 40});
    const testing::Rgb above = shot->at({540, 1920 - 200});
    EXPECT_LE(testing::distance(strip, above), 24) << "a dark strip at the bottom";
}

}  // namespace
}  // namespace lumo::desktop
