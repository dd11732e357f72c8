#pragma once
// The app's Java side for the desktop host: the jar built from java/ in a Java VM inside
// the process (host/jni). Without the jar, or when the VM cannot start, the game runs with
// no Java side, as with --no-java.
#include <memory>
#include <string>

#include "engine/java.h"

namespace lumo::desktop {

struct JavaSideOptions {
    bool disabled = false;  ///< --no-java
    std::string jar;        ///< the jar to run
};

std::unique_ptr<engine::JavaBackend> makeJavaSide(const JavaSideOptions& options);

}  // namespace lumo::desktop
