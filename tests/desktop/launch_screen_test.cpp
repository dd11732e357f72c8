/*
 * Checks the draw list that launchScreen builds for a picture and a frame: one image command,
 * scaled alike both ways and centred so that it covers the frame, or no command when the picture's
 * size is zero.
 */
#include "launch_screen.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace lumo::desktop {
namespace {

struct CoverCase {
    const char* name;
    engine::Size2 picture, frame;
    float scale, x, y;  // the picture's scale and its lower-left corner in the frame
};
void PrintTo(const CoverCase& c, std::ostream* os) {
    *os << c.name;
}

class LaunchScreenCases : public ::testing::TestWithParam<CoverCase> {};

TEST_P(LaunchScreenCases, ThePictureCoversTheFrameCentred) {
    const CoverCase& c = GetParam();
    const engine::DrawList list = launchScreen("bg.jpg", c.picture, c.frame);
    ASSERT_EQ(list.commands.size(), 1u);
    const engine::DrawCommand& d = list.commands[0];
    EXPECT_EQ(d.image, "bg.jpg");
    EXPECT_FLOAT_EQ(d.transform.a, c.scale);
    EXPECT_FLOAT_EQ(d.transform.d, c.scale);
    EXPECT_FLOAT_EQ(d.transform.tx, c.x);
    EXPECT_FLOAT_EQ(d.transform.ty, c.y);
}

// The expected scale is the larger of the two frame-to-picture ratios. For 1080x2400 over 720x1280
// these are 1.5 and 1.875, so 1.875 wins; the picture is then 1350 wide and starts at (1080 -
// 1350) / 2 = -135.
INSTANTIATE_TEST_SUITE_P(
    Fits, LaunchScreenCases,
    ::testing::Values(
        CoverCase{"same shape", {720, 1280}, {1080, 1920}, 1.5f, 0, 0},
        CoverCase{"taller frame: the sides are cut", {720, 1280}, {1080, 2400}, 1.875f, -135, 0},
        CoverCase{"wider frame: top and bottom are cut", {720, 1280}, {1440, 1920}, 2.0f, 0, -320}),
    [](const ::testing::TestParamInfo<CoverCase>& info) {
        // GoogleTest takes only letters, digits and underscores in a case name, so "same shape" is
        // registered as "same_shape".
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

TEST(LaunchScreen, AnUnreadablePictureDrawsNothing) {
    EXPECT_TRUE(launchScreen("bg.jpg", {0, 0}, {1080, 1920}).commands.empty());
    EXPECT_TRUE(launchScreen("", {720, 1280}, {1080, 1920}).commands.empty());
}

}  // namespace
}  // namespace lumo::desktop
