#include "escape_key.h"

#include <string>
#include <vector>

#include "app/GameFace.h"

namespace lumo::host {
namespace {

struct WayOut {
    const char* dialog;                   ///< the dialog's class
    std::vector<const char*> buttons;     ///< the first one shown is pressed
};

// The game-over dialog is not here: there the back key already leads to the menu.
const std::vector<WayOut>& waysOut() {
    static const std::vector<WayOut> ways{
        {"LumoPauseSence", {"btnplay"}},               // Resume
        {"CommonSure", {"btnno"}},                     // the quit question's No
        {"CommonRateMe", {"s_btnno", "btnno"}},        // Cancel on the feedback form, else Not now
        {"ShipinLayer", {"Button_close"}},             // the continue offer: no video
    };
    return ways;
}

}  // namespace

bool escapeWayOut() {
    // Nothing is pressed while a fade runs (the face finds no board and taps nothing then).
    if (GameFace::dialogsOpen() == 0) {
        // A game with nothing over it: its own pause button.
        return GameFace::boardLayer() != nullptr && GameFace::pressShownButton("btnreplay");
    }
    const char* name = GameFace::topDialogName();
    if (name == nullptr) return false;
    for (const WayOut& way : waysOut()) {
        if (std::string(name) != way.dialog) continue;
        for (const char* button : way.buttons) {
            if (GameFace::pressShownButton(button)) return true;
        }
        return false;
    }
    return false;
}

}  // namespace lumo::host
