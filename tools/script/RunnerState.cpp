#include "RunnerState.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "bridge/LumoPlatform.h"
#include "engine/audio.h"
#include "engine/platform.h"
#include "engine/stage.h"

namespace lumo::script {

bool isJavaMethod(const std::string& name) {
    const auto& methods = LumoPlatform::kUtilsMethods;
    return std::any_of(methods.begin(), methods.end(), [&](const auto& m) { return name == m.name; });
}

// Declares each method of kUtilsMethods with its signature and sets the starting answers: no video
// ad loaded, signed in, not Chinese.
std::unique_ptr<engine::FakeJava> makeFakeJava() {
    auto fake = std::make_unique<engine::FakeJava>();
    for (const auto& m : LumoPlatform::kUtilsMethods)
        fake->declare(LumoPlatform::kUtilsClass, m.name, m.signature);
    fake->setResult("isVideoAdLoaded", 0);
    fake->setResult("isSignIn", 1);
    fake->setResult("isZh", 0);
    return fake;
}

RunnerState::RunnerState(RunnerOptions runnerOptions, TextSink output, TextSink errors)
    : options(std::move(runnerOptions)),
      out(std::move(output)),
      err(std::move(errors)),
      pendingFakeJava(makeFakeJava()) {}

RunnerState::~RunnerState() {
    if (!temporaryDirectory.empty()) {
        std::error_code ignored;
        // This overload reports failure through the error code, so a directory that cannot be
        // removed does not throw out of the destructor.
        std::filesystem::remove_all(temporaryDirectory, ignored);
    }
}

// Before launch the fake is the one kept here, if it is wanted at all. Afterwards the engine's
// backend is asked, and the cast gives null when that is not a fake.
engine::FakeJava* RunnerState::fakeJava() const {
    if (!launched) return useFakeJava ? pendingFakeJava.get() : nullptr;
    return dynamic_cast<engine::FakeJava*>(&engine::Java::shared().backend());
}

bool RunnerState::recordsJava() const { return fakeJava() != nullptr || options.takeHostJavaCalls != nullptr; }

// Appends to the lists and clears none of them. Java calls are taken only after launch, from the
// fake if there is one and otherwise from the host's callback.
void RunnerState::collectOutput() {
    for (engine::EffectPlay& e : engine::Audio::shared().takeEffects()) sounds.push_back(std::move(e.name));
    if (launched) {
        if (engine::FakeJava* fake = fakeJava()) {
            for (std::string& call : fake->takeCalls()) javaCalls.push_back(std::move(call));
        } else if (options.takeHostJavaCalls) {
            for (std::string& call : options.takeHostJavaCalls()) javaCalls.push_back(std::move(call));
        }
    }
    for (std::string& url : engine::Platform::shared().takeAddresses()) urls.push_back(std::move(url));
}

// The result has three states: empty lets the command run, an outer value holding a message is an
// error, and an outer value holding an empty error ends the command as a success. The in_place
// form is what builds the last one.
std::optional<CommandError> appGate(const RunnerState& s, const char* command) {
    if (!s.launched)
        return std::optional<CommandError>(std::in_place,
                                           std::string("'") + command + "' needs 'launch' first");
    // The line succeeds: an empty error.
    if (engine::Stage::shared().mainLoopEnded()) return std::optional<CommandError>(std::in_place);
    return std::nullopt;
}

bool RunnerState::stepFrame() {
    engine::Stage& stage = engine::Stage::shared();
    if (stage.mainLoopEnded()) return false;
    // Each frame is a fixed 1/60 s whatever the real time, so sixty calls make one second of play.
    stage.frame(static_cast<float>(1.0 / 60.0));
    // Counted before the two callbacks run, so they already see the new total.
    ++framesStepped;
    if (frameObserver) frameObserver();
    if (options.afterFrame) options.afterFrame();
    return true;
}

void RunnerState::stepFrames(long count) {
    for (long i = 0; i < count; ++i) {
        // Stops early once the main loop has ended. A count of zero or less steps nothing.
        if (!stepFrame()) return;
    }
}

}  // namespace lumo::script
