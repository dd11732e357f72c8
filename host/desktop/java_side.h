#pragma once
// The app's Java side for the desktop host. This is the one place where a Java VM will be
// started; until then the game runs with no Java side, as with --no-java.
#include <memory>

#include "engine/java.h"

namespace lumo::desktop {

struct JavaSideOptions {
    bool disabled = false;  ///< --no-java
};

std::unique_ptr<engine::JavaBackend> makeJavaSide(const JavaSideOptions& options);

}  // namespace lumo::desktop
