#pragma once
// Calls into the app's Java side: each operation calls one static method of
// "com/pellu/tools/utils". When the class or method is missing the call does nothing and
// the queries return their fallback (isZh 1, isSignIn 1, isVedioAdReady false).
#include <string>

class LumoPlatform {
public:
    LumoPlatform() = delete;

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
