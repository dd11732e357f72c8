/*
 * Checks which asset root, jar and JDK archive findDataLocation returns for an executable at
 * <prefix>/bin/lumo. Each case builds a temporary prefix on disk, hands in build-tree paths as the
 * alternative, and expects all three results to come from the same side. The prefix folder exists
 * only between SetUp and TearDown.
 */
#include "data_location.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace lumo::host {
namespace {

namespace fs = std::filesystem;

struct LayoutCase {
    const char* name;
    bool makeShareLumo;  ///< <prefix>/share/lumo exists
    bool makeRes;        ///< and holds res/
    bool installed;      ///< the prefix is chosen, not the build tree
};

class DataLocationLayout : public ::testing::TestWithParam<LayoutCase> {
protected:
    void SetUp() override {
        prefix_ = fs::temp_directory_path() / ("lumo-data-" + std::string(GetParam().name));
        // The folder name is the same on every run, so a share/lumo/res left by an interrupted run
        // would turn the BuildTree case into an installed one.
        fs::remove_all(prefix_);
        fs::create_directories(prefix_ / "bin");
    }
    void TearDown() override { fs::remove_all(prefix_); }
    fs::path prefix_;
};

TEST_P(DataLocationLayout, PrefersTheInstalledDataBesideTheExecutable) {
    const LayoutCase& c = GetParam();
    if (c.makeShareLumo) fs::create_directories(prefix_ / "share" / "lumo");
    if (c.makeRes) fs::create_directories(prefix_ / "share" / "lumo" / "res");
    const DataLocation buildTree{.assetsRoot = "/src/lumo",
                                 .javaJar = "/build/java/lumo-java.jar",
                                 .jdkArchive = "/build/java/lumo-jdk.jsa"};

    // Only bin/ exists; no lumo file is ever created in it, so the lookup has to work from the
    // path alone.
    const DataLocation found = findDataLocation(prefix_ / "bin" / "lumo", buildTree);

    const fs::path share = prefix_ / "share" / "lumo";
    EXPECT_EQ(found.assetsRoot, c.installed ? share.string() : buildTree.assetsRoot);
    EXPECT_EQ(found.javaJar, c.installed ? (share / "lumo-java.jar").string() : buildTree.javaJar);
    // The archive is the machine's own: in the library folder, not with the shared data.
    EXPECT_EQ(found.jdkArchive, c.installed ? (prefix_ / LUMO_INSTALL_LIBDIR / "lumo" / "lumo-jdk.jsa").string()
                                            : buildTree.jdkArchive);
}

// ShareWithoutRes pins the deciding condition: share/lumo by itself does not count as an install,
// res/ must be inside it.
INSTANTIATE_TEST_SUITE_P(DataLocation, DataLocationLayout,
                         ::testing::Values(LayoutCase{"Installed", true, true, true},
                                           LayoutCase{"ShareWithoutRes", true, false, false},
                                           LayoutCase{"BuildTree", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumo::host
