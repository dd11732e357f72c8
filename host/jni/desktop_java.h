#pragma once
// The app's Java side on the desktop: the jar built from java/, run in a VM inside the
// host process, with the game's entry points bound and the JNI backend in front of it.
#include <memory>
#include <string>

#include "engine/java.h"

namespace lumo::jni {

/// The jar this build made (it may have been removed since).
std::string builtJarPath();

/// Starts the VM with `jarPath` on its class path and binds the entry points; the
/// backend to install, or null (logged) when the VM cannot start.
std::unique_ptr<engine::JavaBackend> startDesktopJava(const std::string& jarPath);

}  // namespace lumo::jni
