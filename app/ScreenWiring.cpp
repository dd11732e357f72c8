/*
 * Stores a function for making each screen in the shared GameScreens::makers(), through which
 * scenes and dialogs can open one another without including each other's headers. Running it again
 * sets the same makers.
 */
#include "app/ScreenWiring.h"

#include "core/GameScreens.h"
#include "scenes/bomb/LumoBombSence.h"
#include "scenes/classic/LumoClassicSence.h"
#include "ui/LumoEndSence.h"
#include "ui/LumoMainMenuSence.h"
#include "ui/LumoPauseSence.h"
#include "ui/ShipinLayer.h"

void wireGameScreens() {
    GameScreens::Makers& makers = GameScreens::makers();
    makers.classicScene = []() -> engine::Layer* { return LumoClassicSence::create(); };
    makers.bombScene = []() -> engine::Layer* { return LumoBombSence::create(); };
    makers.mainMenuScene = [] { return LumoMainMenuSence::createScene(); };
    makers.pauseDialog = []() -> engine::Layer* { return LumoPauseSence::create(); };
    makers.gameOverDialog = []() -> engine::Layer* { return LumoEndSence::create(); };
    makers.continueOffer = []() -> engine::Layer* {
        ShipinLayer* offer = ShipinLayer::create();
        // A failed create() is passed on as null; otherwise the menu is set up before the caller
        // gets the offer.
        if (offer != nullptr) offer->InitMenu(0);
        return offer;
    };
}
