#pragma once
// The screens that one layer opens and another one makes: the game scenes open the dialogs
// and go back to the menu, the menu opens the game scenes. Neither names the other's
// classes; the app fills in the makers at launch (app/ScreenWiring.cpp). A maker left
// empty makes nothing, and the screen is not opened.
namespace engine {
class Layer;
class Scene;
}  // namespace engine

namespace GameScreens {

inline constexpr float kFadeSeconds = 0.36f;

struct Makers {
    engine::Layer* (*classicScene)() = nullptr;
    engine::Layer* (*bombScene)() = nullptr;
    /// A new scene holding a new main menu.
    engine::Scene* (*mainMenuScene)() = nullptr;
    engine::Layer* (*pauseDialog)() = nullptr;
    engine::Layer* (*gameOverDialog)() = nullptr;
    /// The continue-by-video offer, set up and counting down.
    engine::Layer* (*continueOffer)() = nullptr;
};

/// The current game context's makers; the app sets them before the first screen is shown.
Makers& makers();

/// What `maker` makes, or null when it is empty.
inline engine::Layer* make(engine::Layer* (*maker)()) {
    return maker != nullptr ? maker() : nullptr;
}

/// Replaces the running scene with a new scene holding a new main menu, through a fade.
void fadeToMainMenu();
/// Replaces the running scene with a new scene holding `gameLayer`, through a fade; a null
/// layer leaves everything as it is.
void fadeToGame(engine::Layer* gameLayer);

}  // namespace GameScreens
