// Every test of the binary runs in an engine context of its own: made before the test's
// fixture and destroyed after it, so no test sees what another left behind. Suites named
// "WithoutEngine..." run with none (they test what happens then).
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "engine/context.h"

namespace {

class EnginePerTest final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& test) override {
        if (std::string_view(test.test_suite_name()).starts_with("WithoutEngine")) return;
        engine_ = std::make_unique<engine::EngineContext>();
    }
    void OnTestEnd(const ::testing::TestInfo&) override { engine_.reset(); }

private:
    std::unique_ptr<engine::EngineContext> engine_;
};

// Registered before main: the gtest main of the binary runs the tests.
const bool kRegistered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new EnginePerTest);
    return true;
}();

}  // namespace
