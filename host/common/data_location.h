#pragma once
// Where a host finds the game's data. An installed executable (<prefix>/bin/lumo) finds it
// in <prefix>/share/lumo, and the JDK class archive in <prefix>/<libdir>/lumo, beside itself,
// wherever the prefix was moved to; one run from its build tree finds the source tree and
// what the build made.
#include <filesystem>
#include <string>

namespace lumo::host {

struct DataLocation {
    std::string assetsRoot;  ///< the directory that holds res/
    std::string javaJar;     ///< the app's Java side
    std::string jdkArchive;  ///< the JDK classes it loads, archived for this machine's VM
};

/// The installed data beside `executable` when <executable's dir>/../share/lumo/res exists,
/// else `buildTree`.
DataLocation findDataLocation(const std::filesystem::path& executable, const DataLocation& buildTree);

/// The same for this process's executable (/proc/self/exe).
DataLocation findDataLocation(const DataLocation& buildTree);

}  // namespace lumo::host
