#pragma once
// The app's Java side for the desktop host: the jar built from java/ in a Java VM inside
// the process (host/jni). Without the jar, or when the VM cannot start, the window runs
// with no Java side, as with --no-java, and the host answers what a player would miss
// (java_less_side.h). Offscreen modes get no Java side at all.
#include <memory>
#include <string>

#include "engine/java.h"

namespace lumo::desktop {

struct JavaSideOptions {
    bool offscreen = false;  ///< screenshots and benches: nothing is shown to a player
    bool disabled = false;   ///< --no-java
    std::string jar;        ///< the jar to run
    std::string jdkArchive;  ///< the JDK class archive to map, if it exists
    std::string leaderboardServer;  ///< empty: the leaderboards stay local
};

std::unique_ptr<engine::JavaBackend> makeJavaSide(const JavaSideOptions& options);

}  // namespace lumo::desktop
