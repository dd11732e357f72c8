#include "escape_key.h"

#include <string>
#include <vector>

#include "GameAccess.h"
#include "RunnerState.h"
#include "SceneSearch.h"
#include "engine/stage.h"

namespace lumo::host {
namespace {

namespace game = script::game;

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

bool press(const engine::Node& root, const char* button) {
    if (script::topmostShownWidget(root, button) == nullptr) return false;
    return !script::tapWidgetIn(root, button).has_value();
}

}  // namespace

bool escapeWayOut() {
    engine::Stage& stage = engine::Stage::shared();
    if (stage.inTransition() || stage.runningScene() == nullptr) return false;
    const std::vector<const engine::Node*> dialogs = game::openDialogs();
    if (dialogs.empty()) {
        // A game with nothing over it: its own pause button.
        const LumoBoardScene* board = game::runningBoardScene();
        return board != nullptr && press(*stage.runningScene(), "btnreplay");
    }
    const engine::Node& top = *dialogs.back();
    const char* name = game::gameClassName(top);
    if (name == nullptr) return false;
    for (const WayOut& way : waysOut()) {
        if (std::string(name) != way.dialog) continue;
        for (const char* button : way.buttons) {
            if (press(top, button)) return true;
        }
        return false;
    }
    return false;
}

}  // namespace lumo::host
