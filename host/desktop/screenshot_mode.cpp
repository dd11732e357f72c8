/*
 * Steps an offscreen game, scripted or launched directly, and saves its last frame, returning 1 if
 * the start, the scenario or the save fails.
 */
#include "screenshot_mode.h"

#include "offscreen_session.h"
#include "script_adapter.h"

namespace lumo::desktop {

int runScreenshot(const HostOptions& options) {
    OffscreenSession session;
    if (!session.start(options, !options.scriptFile)) return 1;
    if (options.scriptFile && !runScenario(*options.scriptFile, [] {})) return 1;
    session.step(options.frames);
    session.draw();
    return session.save(options.screenshotFile) ? 0 : 1;
}

}  // namespace lumo::desktop
