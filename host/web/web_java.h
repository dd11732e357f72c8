#pragma once
// The app's Java side in a web page: the engine's Java calls go to the page's JavaScript
// module (page/lumo-java.js), which has the same fifteen methods as the desktop's jar.
// Every call is also written down as the runner's fake writes it, so a scenario run in the
// page dumps the same `java` list as lumo-script.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/java.h"

namespace lumo::web {

class WebJava final : public engine::JavaBackend {
public:
    WebJava();

    std::optional<engine::JavaMethod> findStatic(const std::string& classPath, const std::string& name,
                                                 const std::string& signature) override;
    void callVoid(const engine::JavaMethod& m, const std::vector<engine::JavaArg>& args) override;
    int callInt(const engine::JavaMethod& m, const std::vector<engine::JavaArg>& args) override;
    engine::JavaString makeString(const std::string& utf8) override;
    void releaseString(engine::JavaString s) override;

    /// The calls since the last take ("name signature arg…", strings quoted).
    std::vector<std::string> takeCalls();

    /// While a scenario runs, the int methods answer as the runner's fake does (no video
    /// ready, a one-pixel banner, not Chinese) unless the scenario says otherwise, and the
    /// module's own video stays shut: the scenario's video events stand for it.
    void beginScripted();
    void answer(const std::string& method, int value) { record_->setResult(method, value); }
    void hide(const std::string& method);
    void endScripted();
    [[nodiscard]] bool scripted() const { return scripted_; }

private:
    /// The text a string argument stands for; "" for a number or a handle no longer known.
    [[nodiscard]] std::string text(const engine::JavaArg& arg) const;
    std::string argumentsJson(const std::vector<engine::JavaArg>& args) const;
    /// A fresh record with the fake's lookups and answers, keeping the calls not yet taken.
    void renewRecord();

    std::unique_ptr<engine::FakeJava> record_;  // lookups, string handles and the written record
    std::vector<std::string> earlierCalls_;     // taken from a record that was renewed
    std::map<void*, std::string> texts_;
    bool scripted_ = false;
};

/// The one WebJava the page installed, or null.
WebJava* installedWebJava();

}  // namespace lumo::web
