#include "engine/app.h"

namespace engine {

namespace {
AppShell* gCurrent = nullptr;
}  // namespace

// The newest shell is the current one. The game replaces its shell by making the new one
// before deleting the old, so an old shell's destructor must not clear its successor.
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
