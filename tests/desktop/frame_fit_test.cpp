/*
 * Checks the arithmetic that places a fixed-size frame in a window. fitFrame gives one zoom for
 * both axes plus the offsets that centre the frame, and toFrame undoes them to turn window pixels
 * into frame pixels. zoomToFitScreen picks a zoom that leaves a margin around the frame on the
 * screen's usable area.
 */
#include "frame_fit.h"

#include <gtest/gtest.h>

namespace lumo::host {
namespace {

struct FitCase {
    const char* name;
    engine::Size2 frame;
    int outputWidth, outputHeight;
    FrameFit expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of FitCase;
// failures then print the case name instead of raw bytes.
void PrintTo(const FitCase& c, std::ostream* os) {
    *os << c.name;
}

class FrameFitCases : public ::testing::TestWithParam<FitCase> {};

TEST_P(FrameFitCases, ScalesUniformlyAndCentres) {
    const FitCase& c = GetParam();
    const FrameFit fit = fitFrame(c.frame, c.outputWidth, c.outputHeight);
    EXPECT_FLOAT_EQ(fit.zoom, c.expected.zoom);
    EXPECT_FLOAT_EQ(fit.offsetX, c.expected.offsetX);
    EXPECT_FLOAT_EQ(fit.offsetY, c.expected.offsetY);
}

// The tighter axis sets the zoom: 360x640 in 400x640 gives min(1.11, 1) = 1, and the spare 40 px
// split into 20 each side. An output of 0x0 yields zoom 1, not 0.
INSTANTIATE_TEST_SUITE_P(
    FrameFit, FrameFitCases,
    ::testing::Values(FitCase{"Exact", {1080, 1920}, 1080, 1920, {1, 0, 0}},
                      FitCase{"ZoomedWindow", {1080, 1920}, 540, 960, {0.5f, 0, 0}},
                      FitCase{"WiderWindowGetsSideBars", {360, 640}, 400, 640, {1, 20, 0}},
                      FitCase{"TallerWindowGetsTopAndBottomBars", {360, 640}, 360, 700, {1, 0, 30}},
                      FitCase{"NoOutputYet", {360, 640}, 0, 0, {1, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameFit, WindowPixelsMapBackToFramePixels) {
    const FrameFit fit = fitFrame({360, 640}, 800, 1280);  // zoom 2, 40 px bars left and right
    // Offset first, then zoom: (140 - 40) / 2 = 50 and 300 / 2 = 150.
    const engine::Vec2 p = fit.toFrame({40 + 100, 300});
    EXPECT_FLOAT_EQ(p.x, 50);
    EXPECT_FLOAT_EQ(p.y, 150);
}

struct ScreenCase {
    const char* name;
    engine::Size2 frame;
    int usableWidth, usableHeight;
    float expected;
};
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

class ZoomToFitScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ZoomToFitScreen, LeavesTheMargin) {
    const ScreenCase& c = GetParam();
    EXPECT_FLOAT_EQ(zoomToFitScreen(c.frame, c.usableWidth, c.usableHeight, 48), c.expected);
}

// The margin of 48 comes off both ends, so 1040 leaves 944, and the ratio is cut down to whole
// hundredths. In NoUsableArea 50 - 96 is negative, and the answer falls back to 1.
INSTANTIATE_TEST_SUITE_P(
    FrameFit, ZoomToFitScreen,
    ::testing::Values(ScreenCase{"FullHdLandscape", {1080, 1920}, 1920, 1040, 0.49f},  // 944/1920 = 0.4916
                      ScreenCase{"RoomyScreenNeverEnlarges", {360, 640}, 3840, 2160, 1.0f},
                      ScreenCase{"WidthBound", {1536, 2048}, 1000, 4000, 0.58f},  // 904/1536 = 0.5885
                      ScreenCase{"NoUsableArea", {1080, 1920}, 50, 50, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumo::host
