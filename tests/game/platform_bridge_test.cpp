// The Java calls: names, signatures and arguments, the fallbacks without a Java side, and
// that every Java string made for a call is released.
#include <functional>
#include <string>
#include <vector>

#include "GameTestFixture.h"
#include "bridge/LumoPlatform.h"

namespace {

// Drives LumoPlatform against a fake Java side that records each call as a line of text and counts
// the Java strings still alive. One table of cases serves two tests: the first declares every
// method and compares the recorded line, the second declares wrong signatures and expects silence.
// The other tests cover the values passed back, the fallbacks and the banner flag. A method has to
// be declared on the fake, with its exact signature, before a call to it can be recorded.
constexpr const char* kUtils = "com/pellu/tools/utils";

// method and signature are what the fake must declare. recorded is the whole line expected back:
// name, signature, then the arguments, with strings in quotes and numbers bare.
struct JavaCallCase {
    const char* what;
    std::function<void()> call;
    const char* method;
    const char* signature;
    const char* recorded;
};

std::vector<JavaCallCase> allCalls() {
    // Some Java names differ from the C++ ones: loadVedioAd reaches loadRewardAd, isVedioAdReady
    // reaches isVideoAdLoaded, and jumpToCommentArea goes through openURL with a fixed address.
    return {
        {"playAd", [] { LumoPlatform::playAd(); }, "playAd", "()V", "playAd ()V"},
        {"HideBanner", [] { LumoPlatform::HideBanner(); }, "HideBanner", "()V", "HideBanner ()V"},
        {"isZh", [] { (void)LumoPlatform::isZh(); }, "isZh", "()I", "isZh ()I"},
        {"showLeaderboards", [] { LumoPlatform::showLeaderboards(); }, "showLeaderboards", "()V",
         "showLeaderboards ()V"},
        {"reportScore", [] { LumoPlatform::reportScore("lumo.leaderboard.classic", 4005); }, "reportScore",
         "(Ljava/lang/String;I)V", "reportScore (Ljava/lang/String;I)V \"lumo.leaderboard.classic\" 4005"},
        {"incrementAchievement", [] { LumoPlatform::incrementAchievement("ach.lines", -2); },
         "incrementAchievement", "(Ljava/lang/String;I)V",
         "incrementAchievement (Ljava/lang/String;I)V \"ach.lines\" -2"},
        {"unlockAchievement", [] { LumoPlatform::unlockAchievement("ach.first \xc3\xa9t\xc3\xa9"); },
         "unlockAchievement", "(Ljava/lang/String;)V",
         "unlockAchievement (Ljava/lang/String;)V \"ach.first \xc3\xa9t\xc3\xa9\""},
        {"showAchievements", [] { LumoPlatform::showAchievements(); }, "showAchievements", "()V",
         "showAchievements ()V"},
        {"prepareFullAd", [] { LumoPlatform::prepareFullAd(); }, "prepareFullAd", "()V", "prepareFullAd ()V"},
        {"showFullAd", [] { LumoPlatform::showFullAd(); }, "showFullAd", "()V", "showFullAd ()V"},
        {"openURL", [] { LumoPlatform::openURL("https://lumo.example/help"); }, "openURL",
         "(Ljava/lang/String;)V", "openURL (Ljava/lang/String;)V \"https://lumo.example/help\""},
        {"jumpToCommentArea", [] { LumoPlatform::jumpToCommentArea(); }, "openURL", "(Ljava/lang/String;)V",
         "openURL (Ljava/lang/String;)V \"https://lumo.example/store/lumo-block-puzzle\""},
        {"loadVedioAd", [] { LumoPlatform::loadVedioAd(); }, "loadRewardAd", "()V", "loadRewardAd ()V"},
        {"showVedioAd", [] { LumoPlatform::showVedioAd(); }, "showRewardAd", "()V", "showRewardAd ()V"},
        {"isVedioAdReady", [] { (void)LumoPlatform::isVedioAdReady(); }, "isVideoAdLoaded", "()I",
         "isVideoAdLoaded ()I"},
        {"isSignIn", [] { (void)LumoPlatform::isSignIn(); }, "isSignIn", "()I", "isSignIn ()I"},
    };
}

class LumoPlatformTest : public GameTestFixture {};

TEST_F(LumoPlatformTest, EachOperationCallsItsJavaMethod) {
    engine::FakeJava& java = useFakeJava();
    for (const JavaCallCase& c : allCalls()) java.declare(kUtils, c.method, c.signature);
    for (const JavaCallCase& c : allCalls()) {
        c.call();
        // takeCalls must also empty the record: each comparison expects exactly one entry, so a
        // call left over from the previous case would fail the next one.
        EXPECT_EQ(java.takeCalls(), std::vector<std::string>{c.recorded}) << c.what;
        EXPECT_EQ(java.liveStrings(), 0) << c.what << " leaves a Java string behind";
    }
}

TEST_F(LumoPlatformTest, AMissingMethodMakesEachOperationANoOp) {
    engine::FakeJava& java = useFakeJava();
    for (const JavaCallCase& c : allCalls()) {
        // Declared under another signature, so only an exact lookup can find it.
        java.declare(kUtils, c.method, "(J)V");
        c.call();
        EXPECT_TRUE(java.takeCalls().empty()) << c.what;
        // Matters for the calls with text arguments: a failed lookup must not leave a string
        // behind either.
        EXPECT_EQ(java.liveStrings(), 0) << c.what;
    }
    // A method that cannot be found gives the same answers as having no Java side at all: 1, 1 and
    // false.
    EXPECT_EQ(LumoPlatform::isZh(), 1);
    EXPECT_EQ(LumoPlatform::isSignIn(), 1);
    EXPECT_FALSE(LumoPlatform::isVedioAdReady());
}

TEST_F(LumoPlatformTest, WithoutAJavaSideTheQueriesFallBack) {
    EXPECT_EQ(LumoPlatform::isZh(), 1);
    EXPECT_EQ(LumoPlatform::isSignIn(), 1);
    EXPECT_FALSE(LumoPlatform::isVedioAdReady());
    LumoPlatform::reportScore("lumo.leaderboard.bomb", 10);  // must simply do nothing
}

TEST_F(LumoPlatformTest, QueriesPassTheJavaResultOn) {
    engine::FakeJava& java = useFakeJava();
    java.declare(kUtils, "isZh", "()I");
    java.declare(kUtils, "isSignIn", "()I");
    java.declare(kUtils, "isVideoAdLoaded", "()I");
    java.setResult("isZh", 0);
    // Neither 0 nor 1, so it shows that the number comes back unchanged instead of being reduced
    // to yes or no.
    java.setResult("isSignIn", 96);
    EXPECT_EQ(LumoPlatform::isZh(), 0);
    EXPECT_EQ(LumoPlatform::isSignIn(), 96);

    // Only exactly 1 means ready. A plain conversion to bool would accept 2 and -1, and cutting
    // the result to one byte would accept 257, whose low byte is 1.
    const struct {
        int result;
        bool ready;
    } videos[] = {{1, true}, {0, false}, {2, false}, {-1, false}, {257, false}};
    for (const auto& v : videos) {
        java.setResult("isVideoAdLoaded", v.result);
        EXPECT_EQ(LumoPlatform::isVedioAdReady(), v.ready) << v.result;
    }
}

TEST_F(LumoPlatformTest, HidingTheBannerIsRememberedEvenWithoutAJavaSide) {
    LumoPlatform::HideBanner();
    EXPECT_TRUE(GameManage::shared().isHiddenBanner);

    // Still true from the first half, so it is cleared here; otherwise the second half would prove
    // nothing.
    GameManage::shared().isHiddenBanner = false;
    engine::FakeJava& java = useFakeJava();
    java.declare(kUtils, "HideBanner", "()V");
    bool flaggedBeforeTheCall = false;
    // Runs during the Java call and samples the flag at that moment, which pins the order: first
    // the flag, then the call to Java.
    java.onCall = [&](const std::string&) { flaggedBeforeTheCall = GameManage::shared().isHiddenBanner; };
    LumoPlatform::HideBanner();
    EXPECT_TRUE(flaggedBeforeTheCall);
}

}  // namespace
