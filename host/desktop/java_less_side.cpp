/*
 * Stands in for a few static Java methods with C++ code. A caller looks a method up with
 * findStatic and hands the result to callVoid or callInt, which pick the work by name. Showing the
 * leaderboards only raises a flag, which a later takeShowRequest call collects. String arguments
 * live in strings_ from makeString to releaseString, and textOf reads them back by handle.
 */
#include "java_less_side.h"

#include <array>
#include <utility>

#include "bridge/LumoPlatform.h"
#include "core/GameConfig.h"
#include "core/GameManage.h"
#include "engine/platform.h"

namespace lumo::desktop {
namespace {

// What the host's frame pump asks of the Java side's leaderboards (java_frame_pump.cpp).
constexpr const char* kLeaderboardsClass = "com/pellu/tools/Leaderboards";

struct Answered {
    const char* classPath;
    const char* name;
    const char* signature;
};
// A new entry also needs a branch in callVoid or callInt, since neither consults this table.
constexpr std::array<Answered, 4> kAnswered{{
    {LumoPlatform::kUtilsClass, LumoPlatform::Utils::showLeaderboards.name,
     LumoPlatform::Utils::showLeaderboards.signature},
    {LumoPlatform::kUtilsClass, LumoPlatform::Utils::openURL.name, LumoPlatform::Utils::openURL.signature},
    {kLeaderboardsClass, "takeShowRequest", "()I"},
    {kLeaderboardsClass, "best", "(Ljava/lang/String;)I"},
}};

// The class and signature are not compared, so names in kAnswered must stay distinct even across
// classes.
bool is(const engine::JavaMethod& m, const char* name) {
    return m.name == name;
}

}  // namespace

std::optional<engine::JavaMethod> JavaLessSide::findStatic(const std::string& classPath, const std::string& name,
                                                           const std::string& signature) {
    for (const Answered& a : kAnswered) {
        if (classPath == a.classPath && name == a.name && signature == a.signature) {
            return engine::JavaMethod{nullptr, nullptr, classPath, name, signature};
        }
    }
    return std::nullopt;
}

void JavaLessSide::callVoid(const engine::JavaMethod& m, const std::vector<engine::JavaArg>& args) {
    if (is(m, LumoPlatform::Utils::showLeaderboards.name)) {
        showRequested_ = true;
    } else if (is(m, LumoPlatform::Utils::openURL.name)) {
        // The desktop's opener says in the window when it cannot start.
        engine::Platform::shared().openAddress(textOf(args));
    }
}

int JavaLessSide::callInt(const engine::JavaMethod& m, const std::vector<engine::JavaArg>& args) {
    // Reading clears the flag, so a request is reported once, and two made before the read count
    // as one.
    if (is(m, "takeShowRequest")) return std::exchange(showRequested_, false) ? 1 : 0;
    if (is(m, "best")) {
        // The game's own records: its best score of each mode (none yet reads as no score).
        const std::string id = textOf(args);
        const int best = id == GameConfig::classicLeaderboardId ? GameManage::shared().playerData.maxScore
                         : id == GameConfig::bombLeaderboardId  ? GameManage::shared().playerData.bombMaxScore
                                                                : 0;
        // An unknown id and a score of 0 both give -1, while 1200 comes back as 1200.
        return best > 0 ? best : -1;
    }
    return 0;
}

engine::JavaString JavaLessSide::makeString(const std::string& utf8) {
    auto text = std::make_unique<std::string>(utf8);
    // The handle is the string object's heap address, taken before the move empties `text`; it
    // stays valid because the map owns the pointer, not a copy of the string.
    void* handle = text.get();
    strings_.emplace(handle, std::move(text));
    return {handle};
}

void JavaLessSide::releaseString(engine::JavaString s) {
    strings_.erase(s.handle);
}

// Takes the first string argument whose handle is still held; released handles are passed over,
// and the result is empty when none is left.
std::string JavaLessSide::textOf(const std::vector<engine::JavaArg>& args) const {
    for (const engine::JavaArg& arg : args) {
        if (const auto* s = std::get_if<engine::JavaString>(&arg)) {
            const auto found = strings_.find(s->handle);
            if (found != strings_.end()) return *found->second;
        }
    }
    return {};
}

}  // namespace lumo::desktop
