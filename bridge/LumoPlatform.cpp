/*
 * Turns each platform operation into one static Java call. A public method wraps its arguments as
 * Arg values and picks a signature from Utils; callVoid or callInt passes both to callStatic,
 * which looks the method up, converts the arguments, calls it and releases what it made. A missing
 * method ends the call early, so void operations do nothing and queries return their own fallback.
 */
#include "bridge/LumoPlatform.h"

#include <optional>
#include <vector>

#include "core/GameConfig.h"
#include "core/GameManage.h"
#include "engine/java.h"

namespace {

constexpr const char* kUtilsClass = LumoPlatform::kUtilsClass;
using JavaMethod = LumoPlatform::JavaMethodSignature;
using Utils = LumoPlatform::Utils;

/// Argument before conversion: Java strings are made just before the call.
struct Arg {
    // Selects the field that counts: `text` when true, `number` when false.
    bool isText = false;
    int number = 0;
    std::string text;
};
Arg number(int n) {
    return Arg{false, n, {}};
}
Arg text(const std::string& s) {
    return Arg{true, 0, s};
}

/// Looks the method up and calls it; none when it is missing. Every Java string made for
/// the call and the lookup itself are released before returning.
std::optional<int> callStatic(const JavaMethod& method, const std::vector<Arg>& args, bool returnsInt) {
    engine::JavaBackend& java = engine::Java::shared().backend();
    std::optional<engine::JavaMethod> found = java.findStatic(kUtilsClass, method.name, method.signature);
    // Leaves before any Java string exists, so this path has nothing to release.
    if (!found) return std::nullopt;

    std::vector<engine::JavaArg> javaArgs;
    // Holds the strings apart from the numbers, so that the loop after the call releases exactly
    // what was made here.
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
    // The flag has to agree with the signature's return type: "()I" needs callInt, while a
    // signature ending in V needs callVoid and leaves the result 0.
    if (returnsInt) {
        result = java.callInt(*found, javaArgs);
    } else {
        java.callVoid(*found, javaArgs);
    }
    for (engine::JavaString s : made) java.releaseString(s);
    java.releaseMethod(*found);
    return result;
}

void callVoid(const JavaMethod& method, const std::vector<Arg>& args = {}) {
    callStatic(method, args, false);
}

int callInt(const JavaMethod& method, int ifMissing) {
    // Only a missing method gives `ifMissing`; a Java answer of 0 is a real value and comes back
    // as 0.
    return callStatic(method, {}, true).value_or(ifMissing);
}

}  // namespace

void LumoPlatform::playAd() {
    callVoid(Utils::playAd);
}

void LumoPlatform::HideBanner() {
    GameManage::shared().isHiddenBanner = true;
    callVoid(Utils::HideBanner);
}

int LumoPlatform::isZh() {
    return callInt(Utils::isZh, 1);
}

void LumoPlatform::showLeaderboards() {
    callVoid(Utils::showLeaderboards);
}

void LumoPlatform::reportScore(const std::string& leaderboardId, int score) {
    // The order follows the signature "(Ljava/lang/String;I)V": the text first, then the number.
    callVoid(Utils::reportScore, {text(leaderboardId), number(score)});
}

void LumoPlatform::incrementAchievement(const std::string& achievementId, int steps) {
    callVoid(Utils::incrementAchievement, {text(achievementId), number(steps)});
}

void LumoPlatform::unlockAchievement(const std::string& achievementId) {
    callVoid(Utils::unlockAchievement, {text(achievementId)});
}

void LumoPlatform::showAchievements() {
    callVoid(Utils::showAchievements);
}

void LumoPlatform::prepareFullAd() {
    callVoid(Utils::prepareFullAd);
}

void LumoPlatform::showFullAd() {
    callVoid(Utils::showFullAd);
}

void LumoPlatform::openURL(const std::string& address) {
    callVoid(Utils::openURL, {text(address)});
}

void LumoPlatform::jumpToCommentArea() {
    openURL(GameConfig::storePageAddress);
}

void LumoPlatform::loadVedioAd() {
    callVoid(Utils::loadRewardAd);
}

void LumoPlatform::showVedioAd() {
    callVoid(Utils::showRewardAd);
}

bool LumoPlatform::isVedioAdReady() {
    // The fallback 0 makes a missing method read as not ready, and an answer such as 2 does the
    // same.
    return callInt(Utils::isVideoAdLoaded, 0) == 1;
}

int LumoPlatform::isSignIn() {
    return callInt(Utils::isSignIn, 1);
}
