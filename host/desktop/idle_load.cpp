/*
 * Steps the shared stage against the real clock until the measurement's time is used up, showing
 * each pass through ChangedFrames, which replays draw lists into the session. Between passes it
 * sleeps for as long as FramePacing says, or for the rest of the frame period when unpaced.
 */
#include "idle_load.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "changed_frames.h"
#include "engine/stage.h"
#include "frame_pacing.h"

namespace lumo::desktop {
namespace {

double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

IdleLoad measureIdleLoad(OffscreenSession& session, int frames, bool paced) {
    ChangedFrames changed(
        [&session](const engine::DrawList& list, engine::Size2, engine::Vec2) { session.replay(list); });
    engine::Stage& stage = engine::Stage::shared();
    FramePacing pacing;
    const double cpuStart = seconds(CLOCK_PROCESS_CPUTIME_ID);
    const double wallStart = seconds(CLOCK_MONOTONIC);
    // `frames` sets a duration, not a number of passes: at 1/60 s a frame, 600 of them run for 10
    // s, however few are stepped.
    const double wallEnd = wallStart + frames * OffscreenSession::frameSeconds;
    long stepped = 0;
    for (double now = wallStart; now < wallEnd; now = seconds(CLOCK_MONOTONIC)) {
        stage.frame(OffscreenSession::frameSeconds);
        ++stepped;
        if (!paced) changed.redrawNext();
        changed.show();
        const double spent = seconds(CLOCK_MONOTONIC) - now;
        // Unpaced, a pass that took 4 ms of a 16.7 ms period waits 12.7 ms, and one that overran
        // waits 0.
        NextFrame next = paced
                             ? pacing.afterFrame(stage.secondsUntilDue(), false, stage.frameInterval(), spent)
                             : NextFrame{std::max(0.0, OffscreenSession::frameSeconds - spent), false};
        // No event ever comes: the wait ends at the due time or with the measurement.
        const double left = wallEnd - seconds(CLOCK_MONOTONIC);
        const double wait = std::min(next.wait.value_or(left), left);
        if (wait > 0.001) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        if (next.sleeping) {
            // The time slept is stepped as one extra frame, which counts in `stepped` but is shown
            // only by the next pass.
            const double caughtUp = pacing.catchUp(seconds(CLOCK_MONOTONIC) - now);
            if (caughtUp > 0.0) {
                stage.frame(static_cast<float>(caughtUp));
                ++stepped;
            }
        }
    }
    const double wall = seconds(CLOCK_MONOTONIC) - wallStart;
    return {wall > 0 ? (seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) / wall : 0.0, changed.drawn(), stepped};
}

}  // namespace lumo::desktop
