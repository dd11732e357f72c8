#include "idle_load.h"

#include <time.h>

#include <chrono>
#include <thread>

#include "changed_frames.h"
#include "engine/stage.h"

namespace lumo::desktop {
namespace {

double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

IdleLoad measureIdleLoad(OffscreenSession& session, int frames, bool skipUnchanged) {
    ChangedFrames changed(
        [&session](const engine::DrawList& list, engine::Size2, engine::Vec2) { session.replay(list); });
    engine::Stage& stage = engine::Stage::shared();
    const double cpuStart = seconds(CLOCK_PROCESS_CPUTIME_ID);
    const double wallStart = seconds(CLOCK_MONOTONIC);
    for (int i = 0; i < frames; ++i) {
        const double start = seconds(CLOCK_MONOTONIC);
        stage.frame(OffscreenSession::frameSeconds);
        if (!skipUnchanged) changed.redrawNext();
        changed.show();
        const double left = OffscreenSession::frameSeconds - (seconds(CLOCK_MONOTONIC) - start);
        if (left > 0.001) std::this_thread::sleep_for(std::chrono::duration<double>(left));
    }
    const double wall = seconds(CLOCK_MONOTONIC) - wallStart;
    return {wall > 0 ? (seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart) / wall : 0.0, changed.drawn(), frames};
}

}  // namespace lumo::desktop
