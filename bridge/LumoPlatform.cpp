#include "bridge/LumoPlatform.h"

#include <optional>
#include <vector>

#include "core/GameConfig.h"
#include "core/GameManage.h"
#include "engine/java.h"

namespace {

constexpr const char* kUtilsClass = LumoPlatform::kUtilsClass;

/// Argument before conversion: Java strings are made just before the call.
struct Arg {
    bool isText = false;
    int number = 0;
    std::string text;
};
Arg number(int n) { return Arg{false, n, {}}; }
Arg text(const std::string& s) { return Arg{true, 0, s}; }

/// Looks the method up and calls it; none when it is missing. Every Java string made for
/// the call and the lookup itself are released before returning.
std::optional<int> callStatic(const char* method, const char* signature, const std::vector<Arg>& args,
                              bool returnsInt) {
    engine::JavaBackend& java = engine::Java::shared().backend();
    std::optional<engine::JavaMethod> found = java.findStatic(kUtilsClass, method, signature);
    if (!found) return std::nullopt;

    std::vector<engine::JavaArg> javaArgs;
    std::vector<engine::JavaString> made;
    javaArgs.reserve(args.size());
    for (const Arg& arg : args) {
        if (arg.isText) {
            made.push_back(java.makeString(arg.text));
            javaArgs.emplace_back(made.back());
        } else {
            javaArgs.emplace_back(arg.number);
        }
    }
    int result = 0;
    if (returnsInt) {
        result = java.callInt(*found, javaArgs);
    } else {
        java.callVoid(*found, javaArgs);
    }
    for (engine::JavaString s : made) java.releaseString(s);
    java.releaseMethod(*found);
    return result;
}

void callVoid(const char* method, const char* signature, const std::vector<Arg>& args = {}) {
    callStatic(method, signature, args, false);
}

int callInt(const char* method, int ifMissing) {
    return callStatic(method, "()I", {}, true).value_or(ifMissing);
}

}  // namespace

void LumoPlatform::playAd() { callVoid("playAd", "()V"); }

void LumoPlatform::HideBanner() {
    GameManage::isHiddenBanner = true;
    callVoid("HideBanner", "()V");
}

int LumoPlatform::isZh() { return callInt("isZh", 1); }

void LumoPlatform::showLeaderboards() { callVoid("showLeaderboards", "()V"); }

void LumoPlatform::reportScore(const std::string& leaderboardId, int score) {
    callVoid("reportScore", "(Ljava/lang/String;I)V", {text(leaderboardId), number(score)});
}

void LumoPlatform::incrementAchievement(const std::string& achievementId, int steps) {
    callVoid("incrementAchievement", "(Ljava/lang/String;I)V", {text(achievementId), number(steps)});
}

void LumoPlatform::unlockAchievement(const std::string& achievementId) {
    callVoid("unlockAchievement", "(Ljava/lang/String;)V", {text(achievementId)});
}

void LumoPlatform::showAchievements() { callVoid("showAchievements", "()V"); }

void LumoPlatform::prepareFullAd() { callVoid("prepareFullAd", "()V"); }

void LumoPlatform::showFullAd() { callVoid("showFullAd", "()V"); }

void LumoPlatform::openURL(const std::string& address) {
    callVoid("openURL", "(Ljava/lang/String;)V", {text(address)});
}

void LumoPlatform::jumpToCommentArea() { openURL(GameConfig::storePageAddress); }

void LumoPlatform::loadVedioAd() { callVoid("loadRewardAd", "()V"); }

void LumoPlatform::showVedioAd() { callVoid("showRewardAd", "()V"); }

bool LumoPlatform::isVedioAdReady() { return callInt("isVideoAdLoaded", 0) == 1; }

int LumoPlatform::isSignIn() { return callInt("isSignIn", 1); }
