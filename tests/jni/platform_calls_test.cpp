// LumoPlatform against the real Java side: each operation reaches its static method of
// com.pellu.tools.utils with its arguments, and the answers come back.
#include <functional>
#include <string>
#include <vector>

#include "JniGameFixture.h"
#include "bridge/LumoPlatform.h"
#include "core/GameConfig.h"

namespace {

class PlatformCallsTest : public JniGameTest {};

struct CallCase {
    std::function<void()> call;
    std::string recorded;  // "name arg arg", strings quoted
};

TEST_F(PlatformCallsTest, EveryOperationCallsItsJavaMethodWithItsArguments) {
    const CallCase cases[] = {
        {LumoPlatform::playAd, "playAd"},
        {LumoPlatform::HideBanner, "HideBanner"},
        {[] { LumoPlatform::isZh(); }, "isZh"},
        {LumoPlatform::showLeaderboards, "showLeaderboards"},
        {[] { LumoPlatform::reportScore(GameConfig::classicLeaderboardId, 12450); },
         std::string("reportScore \"") + GameConfig::classicLeaderboardId + "\" 12450"},
        {[] { LumoPlatform::reportScore("board", -7); }, "reportScore \"board\" -7"},
        {[] { LumoPlatform::incrementAchievement("moves", 3); }, "incrementAchievement \"moves\" 3"},
        {[] { LumoPlatform::unlockAchievement("first.line"); }, "unlockAchievement \"first.line\""},
        {LumoPlatform::showAchievements, "showAchievements"},
        {LumoPlatform::prepareFullAd, "prepareFullAd"},
        {LumoPlatform::showFullAd, "showFullAd"},
        {[] { LumoPlatform::openURL("https://lumo.example/help?a=1&b=2"); },
         "openURL \"https://lumo.example/help?a=1&b=2\""},
        {LumoPlatform::jumpToCommentArea, std::string("openURL \"") + GameConfig::storePageAddress + "\""},
        {LumoPlatform::loadVedioAd, "loadRewardAd"},
        {LumoPlatform::showVedioAd, "showRewardAd"},
        {[] { LumoPlatform::isVedioAdReady(); }, "isVideoAdLoaded"},
        {[] { LumoPlatform::isSignIn(); }, "isSignIn"},
    };
    for (const CallCase& c : cases) {
        c.call();
        EXPECT_EQ(jni_test::takeJavaCalls(), std::vector<std::string>{c.recorded});
    }
}

TEST_F(PlatformCallsTest, StringArgumentsArriveAsTheirText) {
    LumoPlatform::reportScore("\xE6\xA6\x9C \xF0\x9F\x98\x80", 1);
    LumoPlatform::unlockAchievement(std::string("a\0b", 3));
    LumoPlatform::openURL("");
    EXPECT_EQ(
        jni_test::takeJavaCalls(),
        (std::vector<std::string>{"reportScore \"\xE6\xA6\x9C \xF0\x9F\x98\x80\" 1",
                                  std::string("unlockAchievement \"a") + '\0' + "b\"", "openURL \"\""}));
}

TEST_F(PlatformCallsTest, TheDesktopReportsNoBanner) {
    EXPECT_EQ(LumoPlatform::isSignIn(), 0);
}

TEST_F(PlatformCallsTest, IsZhFollowsTheDefaultLanguage) {
    const std::pair<const char*, int> cases[] = {{"zh-CN", 1}, {"zh-TW", 1}, {"en-US", 0}, {"ja-JP", 0}};
    for (const auto& [tag, expected] : cases) {
        jni_test::setDefaultLocale(tag);
        EXPECT_EQ(LumoPlatform::isZh(), expected) << tag;
    }
    jni_test::setDefaultLocale("en-US");
}

TEST_F(PlatformCallsTest, TheVideoIsReadyOnlyOnceLoadedAndUntilShown) {
    jni_test::setVideoTimings(60'000, 0);
    EXPECT_FALSE(LumoPlatform::isVedioAdReady());  // never asked to load
    LumoPlatform::loadVedioAd();
    EXPECT_FALSE(LumoPlatform::isVedioAdReady());  // still loading

    jni_test::setVideoTimings(0, 0);
    EXPECT_TRUE(LumoPlatform::isVedioAdReady());
    LumoPlatform::showVedioAd();
    EXPECT_FALSE(LumoPlatform::isVedioAdReady());  // the one loaded is on screen
}

}  // namespace
