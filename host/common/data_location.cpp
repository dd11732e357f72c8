#include "data_location.h"

#include <system_error>

namespace lumo::host {

DataLocation findDataLocation(const std::filesystem::path& executable, const DataLocation& buildTree) {
    namespace fs = std::filesystem;
    const fs::path share = executable.parent_path().parent_path() / "share" / "lumo";
    std::error_code ec;
    if (!fs::is_directory(share / "res", ec)) return buildTree;
    return {.assetsRoot = share.string(), .javaJar = (share / "lumo-java.jar").string()};
}

DataLocation findDataLocation(const DataLocation& buildTree) {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return buildTree;
    return findDataLocation(self, buildTree);
}

}  // namespace lumo::host
