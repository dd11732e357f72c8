#pragma once
// What a screen costs while nobody touches it: the window's loop (step at 60 Hz, draw only
// a changed frame, sleep out the rest of the frame) run in real time offscreen, measured as
// the process's CPU time over the wall time.
#include "offscreen_session.h"

namespace lumo::desktop {

struct IdleLoad {
    double cpuShare = 0.0;  ///< 1.0 is one core
    long framesDrawn = 0;
    long frames = 0;
};

/// Runs `frames` frames in real time; with `skipUnchanged` false every frame is drawn.
IdleLoad measureIdleLoad(OffscreenSession& session, int frames, bool skipUnchanged = true);

}  // namespace lumo::desktop
