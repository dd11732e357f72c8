#include "java_side.h"

#include "engine/log.h"

namespace lumo::desktop {

std::unique_ptr<engine::JavaBackend> makeJavaSide(const JavaSideOptions& options) {
    if (!options.disabled) engine::logDebug("no Java VM in this build: running without the Java side");
    return std::make_unique<engine::NoJava>();
}

}  // namespace lumo::desktop
