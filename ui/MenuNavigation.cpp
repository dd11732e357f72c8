/*
 * Fades to a freshly built main menu; if that cannot be made, the running scene stays.
 */
#include "ui/MenuNavigation.h"

#include "engine/stage.h"
#include "ui/LumoMainMenuSence.h"

namespace MenuNavigation {

void fadeToMainMenu() {
    engine::Scene* scene = LumoMainMenuSence::createScene();
    if (scene != nullptr) engine::Stage::shared().fadeToScene(scene, kFadeSeconds);
}

}  // namespace MenuNavigation
