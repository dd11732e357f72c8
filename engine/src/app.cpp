#include "engine/app.h"

namespace engine {

namespace {
AppShell* gCurrent = nullptr;
}  // namespace

// The newest shell is the current one. lumoStartLibrary deletes the old shell before it
// makes the new one; a shell still clears only itself, so one deleted after its successor
// was made leaves that successor current.
AppShell::AppShell() {
    gCurrent = this;
}

AppShell::~AppShell() {
    if (gCurrent == this) gCurrent = nullptr;
}

AppShell* AppShell::current() {
    return gCurrent;
}

}  // namespace engine
