/*
 * Gets or builds the next scene and hands it to the stage for the fade; when the maker, layer or
 * scene is null, the running scene stays.
 */
#include "core/GameScreens.h"

#include "engine/stage.h"

namespace GameScreens {

void fadeToMainMenu() {
    if (makers().mainMenuScene == nullptr) return;
    engine::Scene* scene = makers().mainMenuScene();
    if (scene != nullptr) engine::Stage::shared().fadeToScene(scene, kFadeSeconds);
}

void fadeToGame(engine::Layer* gameLayer) {
    if (gameLayer == nullptr) return;
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr) return;
    scene->addChild(gameLayer);
    engine::Stage::shared().fadeToScene(scene, kFadeSeconds);
}

}  // namespace GameScreens
