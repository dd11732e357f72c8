#pragma once
// The app's Java side on the desktop: the jar built from java/, run in a VM inside the
// host process, with the game's entry points bound and the JNI backend in front of it.
#include <memory>
#include <string>

#include "engine/java.h"

namespace lumo::jni {

/// The jar this build made (it may have been removed since).
std::string builtJarPath();
/// The JDK class archive this build made, likewise.
std::string builtJdkArchivePath();

/// Starts the VM with `jarPath` on its class path, and the JDK's classes mapped from
/// `jdkArchive` when that file exists, on a thread of its own and returns the
/// backend to install at once; its first call waits for the VM, attaches the calling thread
/// and binds the entry points. A VM that cannot start is logged then, and `withoutVm`
/// answers every call instead.
std::unique_ptr<engine::JavaBackend> startDesktopJava(const std::string& jarPath, const std::string& jdkArchive,
                                                      std::unique_ptr<engine::JavaBackend> withoutVm);

}  // namespace lumo::jni
