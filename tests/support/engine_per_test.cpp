// Every test of the binary runs in an engine context of its own: made before the test's
// fixture and destroyed after it, so no test sees what another left behind. Only suites
// declared with LUMO_SUITE_WITHOUT_ENGINE run with none (they test what happens then).
// Binaries of the game (LUMO_TEST_GAME_CONTEXT) get a game context as well, made before
// the engine's and gone after it.
#include "engine_per_test.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/context.h"
#ifdef LUMO_TEST_GAME_CONTEXT
#include "core/GameContext.h"
#endif

namespace engine_per_test {
namespace {

std::set<std::string>& suitesWithoutEngine() {
    static std::set<std::string> suites;
    return suites;
}

class EnginePerTest final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override {
        if (suitesWithoutEngine().contains(test.test_suite_name())) return;
#ifdef LUMO_TEST_GAME_CONTEXT
        game_ = std::make_unique<GameContext>();
#endif
        engine_ = std::make_unique<engine::EngineContext>();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        engine_.reset();
#ifdef LUMO_TEST_GAME_CONTEXT
        game_.reset();
#endif
    }

private:
#ifdef LUMO_TEST_GAME_CONTEXT
    std::unique_ptr<GameContext> game_;
#endif
    std::unique_ptr<engine::EngineContext> engine_;
};

// Registered before main: the gtest main of the binary runs the tests.
const bool kRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new EnginePerTest);
    return true;
}();

}  // namespace

bool declareSuiteWithoutEngine(const std::string& suite) {
    suitesWithoutEngine().insert(suite);
    return true;
}

}  // namespace engine_per_test
