#pragma once
// When the window's loop steps its next frame. While anything moves it steps at the frame
// rate; while only waits are pending (a delayed test, an offer's timer) it sleeps until the
// soonest is due, and while nothing is scheduled until an event comes. A still screen then
// costs no wakeups at all.
#include <optional>

namespace lumo::desktop {

struct NextFrame {
    /// How long the loop may wait for an event first; none: for as long as it takes.
    std::optional<double> wait;
    /// True when the loop sleeps rather than steps: on waking, the game's clock catches up
    /// on the time slept (see FramePacing::catchUp) before any input is handled.
    bool sleeping = false;
};

class FramePacing {
public:
    /// Frames stepped at the frame rate after any input, whatever the stage says: what input
    /// starts may show in the stage's schedule a few frames later (keyboard play lifts a
    /// piece over six frames before moving it).
    static constexpr int kFramesAfterInput = 10;

    void inputArrived() { framesAfterInput_ = kFramesAfterInput; }

    /// After a frame that began `spent` seconds ago: `stageDue` is the stage's
    /// secondsUntilDue, `hostAnimating` whether the host changes the picture by itself.
    NextFrame afterFrame(std::optional<double> stageDue, bool hostAnimating, double frameInterval,
                         double spent);

    /// The step that brings the game's clock from the last frame's start to `sinceFrame`
    /// seconds later, after a sleep: only waits ran meanwhile, so one step does what many
    /// would, but never past the soonest of them (0 when nothing was scheduled).
    [[nodiscard]] double catchUp(double sinceFrame) const;

private:
    int framesAfterInput_ = 0;
    std::optional<double> sleptUntilDue_;
};

}  // namespace lumo::desktop
