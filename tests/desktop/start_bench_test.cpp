/*
 * Prints a StartFigures with startFiguresLine and reads it back with readStartFigures, so a change
 * to one format that the other does not follow fails here.
 */
#include "start_bench.h"

#include <gtest/gtest.h>

namespace lumo::desktop {
namespace {

// The bench reads back what the child printed: the two formats must agree.
TEST(StartBench, TheChildsLineReadsBackAsItWasPrinted) {
    StartFigures f;
    f.firstFrameAt = 2182.390747;
    f.gameFrameAt = 2182.475272;
    f.menu = {70.8, 0.414, 0.05, 1.0};
    f.board = {82.9, 0.425, 0.01, 0.3};
    f.countUp = {83.0, 1.2, 0.8, 60.0};
    // A foreign line comes first: the reader has to pick its own line out of mixed output.
    const std::optional<StartFigures> read = readStartFigures("java: banner: shown\n" + startFiguresLine(f));
    ASSERT_TRUE(read.has_value());
    EXPECT_DOUBLE_EQ(read->firstFrameAt, f.firstFrameAt);
    EXPECT_DOUBLE_EQ(read->gameFrameAt, f.gameFrameAt);
    EXPECT_DOUBLE_EQ(read->menu.loopCpuPercent, 0.05);
    EXPECT_DOUBLE_EQ(read->board.residentMb, 82.9);
    EXPECT_DOUBLE_EQ(read->board.wakeupsPerSecond, 0.3);
    EXPECT_DOUBLE_EQ(read->countUp.loopCpuPercent, 0.8);
    // A line cut short after one figure gives no result, not a partly filled one.
    EXPECT_FALSE(readStartFigures("lumo start: first frame at 1").has_value());
}

}  // namespace
}  // namespace lumo::desktop
