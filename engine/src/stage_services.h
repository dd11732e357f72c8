#pragma once
// The stage's services as nodes reach them from destructors: null once the stage itself
// has been torn down at exit, so late node destructors don't touch a dead stage.
#include "engine/actions.h"
#include "engine/input.h"

namespace engine::detail {
Timeline* liveTimeline();
InputRouter* liveInput();
}  // namespace engine::detail
