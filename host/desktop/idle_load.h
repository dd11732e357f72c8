#pragma once
// What a screen costs while nobody touches it: the window's loop (step at 60 Hz while
// anything moves, sleep until the next due time otherwise, draw only a changed frame) run
// in real time offscreen, measured as the process's CPU time over the wall time.
#include "offscreen_session.h"

namespace lumo::desktop {

struct IdleLoad {
    double cpuShare = 0.0;  ///< 1.0 is one core
    long framesDrawn = 0;
    long frames = 0;  ///< frames stepped: each one a wakeup of the loop
};

/// Runs for `frames` frames' worth of real time; with `paced` false every frame is
/// stepped and drawn, as a loop that never sleeps would.
IdleLoad measureIdleLoad(OffscreenSession& session, int frames, bool paced = true);

}  // namespace lumo::desktop
