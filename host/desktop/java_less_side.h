#pragma once
// The window's stand-in when there is no Java side (--no-java, no jar, no VM): so that no
// button is dead, it answers the few calls whose work a player sees. The leaderboard
// button shows the best scores the game keeps, in the host's leaderboards overlay (through
// the same calls the host makes of the Java side's Leaderboards class), and the store page
// opens through the desktop's opener as the Java side would open it. Every other method is
// missing, so the game's queries get their usual fallbacks.
#include <map>
#include <memory>
#include <string>

#include "engine/java.h"

namespace lumo::desktop {

class JavaLessSide final : public engine::JavaBackend {
public:
    std::optional<engine::JavaMethod> findStatic(const std::string& classPath, const std::string& name,
                                                 const std::string& signature) override;
    void callVoid(const engine::JavaMethod& m, const std::vector<engine::JavaArg>& args) override;
    int callInt(const engine::JavaMethod& m, const std::vector<engine::JavaArg>& args) override;
    engine::JavaString makeString(const std::string& utf8) override;
    void releaseString(engine::JavaString s) override;

private:
    [[nodiscard]] std::string textOf(const std::vector<engine::JavaArg>& args) const;
    bool showRequested_ = false;
    std::map<void*, std::unique_ptr<std::string>> strings_;
};

}  // namespace lumo::desktop
