#pragma once
// Calls into the app's Java side: each operation calls one static method of
// "com/pellu/tools/utils". When the class or method is missing the call does nothing and
// the queries return their fallback (isZh 1, isSignIn 1, isVedioAdReady false).
#include <array>
#include <string>

class LumoPlatform {
public:
    LumoPlatform() = delete;

    /// What the game expects of the Java side: this class with these static methods.
    struct JavaMethodSignature {
        const char* name;
        const char* signature;
    };
    static constexpr const char* kUtilsClass = "com/pellu/tools/utils";
    static constexpr std::array<JavaMethodSignature, 15> kUtilsMethods{{
        {"playAd", "()V"},
        {"HideBanner", "()V"},
        {"isZh", "()I"},
        {"showLeaderboards", "()V"},
        {"reportScore", "(Ljava/lang/String;I)V"},
        {"incrementAchievement", "(Ljava/lang/String;I)V"},
        {"unlockAchievement", "(Ljava/lang/String;)V"},
        {"showAchievements", "()V"},
        {"prepareFullAd", "()V"},
        {"showFullAd", "()V"},
        {"openURL", "(Ljava/lang/String;)V"},
        {"loadRewardAd", "()V"},
        {"showRewardAd", "()V"},
        {"isVideoAdLoaded", "()I"},
        {"isSignIn", "()I"},
    }};

    /// Shows the banner.
    static void playAd();
    /// Marks the banner hidden (also without a Java side), then hides it.
    static void HideBanner();
    static int isZh();
    static void showLeaderboards();
    static void reportScore(const std::string& leaderboardId, int score);
    static void incrementAchievement(const std::string& achievementId, int steps);
    static void unlockAchievement(const std::string& achievementId);
    static void showAchievements();
    static void prepareFullAd();
    static void showFullAd();
    static void openURL(const std::string& address);
    /// Opens the game's store page.
    static void jumpToCommentArea();
    static void loadVedioAd();
    static void showVedioAd();
    /// True exactly when the Java side answers 1.
    static bool isVedioAdReady();
    /// The banner height in pixels.
    static int isSignIn();
};
