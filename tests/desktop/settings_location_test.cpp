/*
 * Checks where the settings file goes and that its folder can be made. The path is worked out from
 * two strings passed in as arguments, so the table needs no change to the real environment. The
 * folder tests then work on a real temporary directory.
 */
#include "settings_location.h"

#include <gtest/gtest.h>

#include <fstream>

#include "display_fixture.h"

namespace lumo::desktop {
namespace {

// A null pointer stands for an unset variable and "" for one that is set but empty; an expected
// nullopt means there is no usable place.
struct LocationCase {
    const char* name;
    const char* xdgDataHome;
    const char* home;
    std::optional<std::string> expected;
};
void PrintTo(const LocationCase& c, std::ostream* os) {
    *os << c.name;
}

class SettingsLocation : public ::testing::TestWithParam<LocationCase> {};

TEST_P(SettingsLocation, FollowsTheDataDirectoryConvention) {
    const LocationCase& c = GetParam();
    EXPECT_EQ(defaultSettingsPath(c.xdgDataHome, c.home), c.expected);
}

// Only absolute paths count: "data" falls back to the home directory, while "ann" with no data
// home leaves nothing.
INSTANTIATE_TEST_SUITE_P(
    SettingsLocation, SettingsLocation,
    ::testing::Values(LocationCase{"DataHomeWins", "/data", "/home/ann", "/data/lumo/settings.lumo"},
                      LocationCase{"HomeWhenDataHomeUnset", nullptr, "/home/ann",
                                   "/home/ann/.local/share/lumo/settings.lumo"},
                      LocationCase{"EmptyDataHomeIsUnset", "", "/home/ann",
                                   "/home/ann/.local/share/lumo/settings.lumo"},
                      LocationCase{"RelativeDataHomeIsIgnored", "data", "/home/ann",
                                   "/home/ann/.local/share/lumo/settings.lumo"},
                      LocationCase{"NoHomeAtAll", nullptr, nullptr, std::nullopt},
                      LocationCase{"RelativeHomeIsNoHome", nullptr, "ann", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsDirectory, IsCreatedWithItsParents) {
    testing::TempDir dir;
    const auto file = dir.path() / "share" / "lumo" / "settings.lumo";
    EXPECT_TRUE(ensureParentDirectory(file.string()));
    EXPECT_TRUE(std::filesystem::is_directory(file.parent_path()));
    // Success means the directory is there, not that this call made it.
    EXPECT_TRUE(ensureParentDirectory(file.string())) << "a second start finds it there";
}

TEST(SettingsDirectory, ReportsWhenAFileIsInTheWay) {
    testing::TempDir dir;
    // A regular file named "share" cannot hold "lumo", so creating the parents has to fail,
    // reported as false.
    std::ofstream(dir.path() / "share") << "not a directory";
    EXPECT_FALSE(ensureParentDirectory((dir.path() / "share" / "lumo" / "settings.lumo").string()));
}

}  // namespace
}  // namespace lumo::desktop
