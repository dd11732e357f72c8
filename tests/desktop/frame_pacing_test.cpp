/*
 * Checks how FramePacing decides between stepping the next frame and sleeping. afterFrame takes
 * the time until the stage is next due, whether the host animates, the frame length and the time
 * already spent, and returns a wait and a sleeping flag. It also remembers the due time, which
 * catchUp uses after a sleep to limit how much time is made up. inputArrived keeps frames stepping
 * for a while even with nothing due.
 */
#include "frame_pacing.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace lumo::desktop {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct PaceCase {
    const char* name;
    // Seconds until the stage needs a frame: 0 means it is moving now, and no value means nothing
    // is scheduled.
    std::optional<double> stageDue;
    bool hostAnimating;
    double spent;
    NextFrame expected;
};
void PrintTo(const PaceCase& c, std::ostream* os) {
    *os << c.name;
}

class FramePacingCases : public ::testing::TestWithParam<PaceCase> {};

TEST_P(FramePacingCases, StepsWhileAnythingMovesAndSleepsOtherwise) {
    const PaceCase& c = GetParam();
    FramePacing pacing;
    const NextFrame next = pacing.afterFrame(c.stageDue, c.hostAnimating, kFrame, c.spent);
    EXPECT_EQ(next.sleeping, c.expected.sleeping);
    // Fatal on a mismatch, because both optionals are dereferenced below.
    ASSERT_EQ(next.wait.has_value(), c.expected.wait.has_value());
    if (next.wait) {
        EXPECT_NEAR(*next.wait, *c.expected.wait, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Schedules, FramePacingCases,
    ::testing::Values(
        PaceCase{"moving: the rest of the frame", 0.0, false, 0.004, {kFrame - 0.004, false}},
        PaceCase{"a slow frame does not wait", 0.0, false, 0.03, {0.0, false}},
        PaceCase{"a wait shorter than a frame is stepped", 0.01, false, 0.002, {kFrame - 0.002, false}},
        PaceCase{"a wait: sleep until it is due", 2.0, false, 0.002, {1.998, true}},
        PaceCase{"nothing scheduled: until an event", std::nullopt, false, 0.002, {std::nullopt, true}},
        PaceCase{"the host animates", std::nullopt, true, 0.002, {kFrame - 0.002, false}}),
    [](const ::testing::TestParamInfo<PaceCase>& info) {
        // Test names may hold only letters, digits and underscores, so other characters are
        // replaced; case names must still differ after that.
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST(FramePacing, InputKeepsTheFrameRateForAFewFrames) {
    FramePacing pacing;
    pacing.inputArrived();
    // Each afterFrame call uses up one of the awake frames, so the call after the loop is the
    // first that may sleep.
    for (int i = 0; i < FramePacing::kFramesAfterInput; ++i) {
        EXPECT_FALSE(pacing.afterFrame(std::nullopt, false, kFrame, 0.0).sleeping) << "frame " << i;
    }
    EXPECT_TRUE(pacing.afterFrame(std::nullopt, false, kFrame, 0.0).sleeping);
}

TEST(FramePacing, CatchingUpNeverPassesTheSoonestWait) {
    FramePacing pacing;
    (void)pacing.afterFrame(0.5, false, kFrame, 0.0);
    EXPECT_DOUBLE_EQ(pacing.catchUp(0.2), 0.2) << "woken early by an event";
    // Capped at the due time of 0.5 even though 0.503 passed. The earlier catchUp call did not use
    // up any of that limit.
    EXPECT_DOUBLE_EQ(pacing.catchUp(0.503), 0.5) << "woken late";
    (void)pacing.afterFrame(std::nullopt, false, kFrame, 0.0);
    EXPECT_DOUBLE_EQ(pacing.catchUp(3.0), 0.0) << "nothing was scheduled";
    (void)pacing.afterFrame(0.0, false, kFrame, 0.0);
    EXPECT_DOUBLE_EQ(pacing.catchUp(0.1), 0.0) << "a stepped frame needs no catching up";
}

}  // namespace
}  // namespace lumo::desktop
