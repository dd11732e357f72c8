/*
 * Chooses between installed data and the build tree's, judging by whether res exists below the
 * prefix.
 */
#include "data_location.h"

#include <system_error>

namespace lumo::host {

DataLocation findDataLocation(const std::filesystem::path& executable, const DataLocation& buildTree) {
    namespace fs = std::filesystem;
    // Two parents up is the prefix: /opt/game/bin/lumo leads to /opt/game/share/lumo.
    const fs::path share = executable.parent_path().parent_path() / "share" / "lumo";
    std::error_code ec;
    // With an error code the test does not throw on a file system error; it yields false, which
    // selects the build tree.
    if (!fs::is_directory(share / "res", ec)) return buildTree;
    const fs::path lib = executable.parent_path().parent_path() / LUMO_INSTALL_LIBDIR / "lumo";
    return {.assetsRoot = share.string(),
            .javaJar = (share / "lumo-java.jar").string(),
            .jdkArchive = (lib / "lumo-jdk.jsa").string()};
}

DataLocation findDataLocation(const DataLocation& buildTree) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return buildTree;
    return findDataLocation(self, buildTree);
}

}  // namespace lumo::host
