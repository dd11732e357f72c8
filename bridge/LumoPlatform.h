#pragma once
// Calls into the app's Java side: each operation calls one static method of
// "com/pellu/tools/utils". When the class or method is missing the call does nothing and
// the queries return their fallback (isZh 1, isSignIn 1, isVedioAdReady false).
#include <array>
#include <string>

class LumoPlatform {
public:
    LumoPlatform() = delete;

    /// What the game expects of the Java side: this class with these static methods. Every
    /// call names its method here, and the fakes of the runner and the tests declare them all.
    struct JavaMethodSignature {
        const char* name;
        const char* signature;
    };
    static constexpr const char* kUtilsClass = "com/pellu/tools/utils";
    struct Utils {
        static constexpr JavaMethodSignature playAd{"playAd", "()V"};
        static constexpr JavaMethodSignature HideBanner{"HideBanner", "()V"};
        static constexpr JavaMethodSignature isZh{"isZh", "()I"};
        static constexpr JavaMethodSignature showLeaderboards{"showLeaderboards", "()V"};
        static constexpr JavaMethodSignature reportScore{"reportScore", "(Ljava/lang/String;I)V"};
        static constexpr JavaMethodSignature incrementAchievement{"incrementAchievement",
                                                                  "(Ljava/lang/String;I)V"};
        static constexpr JavaMethodSignature unlockAchievement{"unlockAchievement", "(Ljava/lang/String;)V"};
        static constexpr JavaMethodSignature showAchievements{"showAchievements", "()V"};
        static constexpr JavaMethodSignature prepareFullAd{"prepareFullAd", "()V"};
        static constexpr JavaMethodSignature showFullAd{"showFullAd", "()V"};
        static constexpr JavaMethodSignature openURL{"openURL", "(Ljava/lang/String;)V"};
        static constexpr JavaMethodSignature loadRewardAd{"loadRewardAd", "()V"};
        static constexpr JavaMethodSignature showRewardAd{"showRewardAd", "()V"};
        static constexpr JavaMethodSignature isVideoAdLoaded{"isVideoAdLoaded", "()I"};
        static constexpr JavaMethodSignature isSignIn{"isSignIn", "()I"};
    };
    static constexpr std::array<JavaMethodSignature, 15> kUtilsMethods{{
        Utils::playAd,
        Utils::HideBanner,
        Utils::isZh,
        Utils::showLeaderboards,
        Utils::reportScore,
        Utils::incrementAchievement,
        Utils::unlockAchievement,
        Utils::showAchievements,
        Utils::prepareFullAd,
        Utils::showFullAd,
        Utils::openURL,
        Utils::loadRewardAd,
        Utils::showRewardAd,
        Utils::isVideoAdLoaded,
        Utils::isSignIn,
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
