// The process runs with a VM but without the app's jar (ctest's "jni.without_app_jar."
// tests): every Java call is a miss, and the game gets the fallback values.
#include <gtest/gtest.h>

#include "JniGameFixture.h"
#include "bridge/LumoPlatform.h"
#include "entry_points.h"
#include "java_frame_pump.h"

namespace {

// Checks how the game's bridge to Java behaves when the VM cannot find the app's classes. The
// fixture drops the need for the jar, then each test calls through the bridge, compares the result
// on the C++ side and checks that no Java exception is left pending.
class WithoutAppJar : public JniGameTest {
protected:
    WithoutAppJar() { needsAppJar = false; }
};

TEST_F(WithoutAppJar, TheQueriesGiveTheirFallbackValues) {
    EXPECT_EQ(LumoPlatform::isZh(), 1);
    EXPECT_EQ(LumoPlatform::isSignIn(), 1);
    EXPECT_FALSE(LumoPlatform::isVedioAdReady());
    // A failed class lookup leaves an exception pending, and most JNI calls are not allowed until
    // it is cleared.
    EXPECT_FALSE(jni_test::env()->ExceptionCheck());
}

TEST_F(WithoutAppJar, TheOtherOperationsDoNothingAndHideBannerStillMarksTheBanner) {
    LumoPlatform::playAd();
    LumoPlatform::showLeaderboards();
    LumoPlatform::reportScore("board", 10);
    LumoPlatform::incrementAchievement("moves", 1);
    LumoPlatform::unlockAchievement("first");
    LumoPlatform::showAchievements();
    LumoPlatform::prepareFullAd();
    LumoPlatform::showFullAd();
    LumoPlatform::openURL("https://lumo.example/");
    LumoPlatform::jumpToCommentArea();
    LumoPlatform::loadVedioAd();
    LumoPlatform::showVedioAd();
    // Checked just before the call, so the true below can only come from HideBanner, not from an
    // earlier operation.
    EXPECT_FALSE(GameManage::shared().isHiddenBanner);
    LumoPlatform::HideBanner();
    EXPECT_TRUE(GameManage::shared().isHiddenBanner);
    EXPECT_FALSE(jni_test::env()->ExceptionCheck());
}

TEST_F(WithoutAppJar, TheEntryPointsCannotBeBoundAndThePumpFindsNothing) {
    EXPECT_FALSE(lumo::jni::registerEntryPoints(jni_test::env()));
    EXPECT_FALSE(jni_test::env()->ExceptionCheck());

    runCountingScene();
    lumo::jni::JavaFramePump pump;
    pump.frame();
    EXPECT_EQ(pump.overlay(), nullptr);
}

}  // namespace
