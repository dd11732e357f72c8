#pragma once
// The start and the still screens of a window, measured in a process of its own (a VM
// starts once per process) beside the floor program (bench/floor_window.c), which opens the
// same window, draws the background and waits. `lumo --bench-start` opens the window as
// usual; after the game's first frame it leaves the menu still for a while, taps Classic,
// leaves the board still, then has the score count up the points of a six-line clear (all
// that changes is the label), and prints when its frames came and what those screens cost.
#include <optional>
#include <string>

namespace lumo::desktop {

/// What a still screen costs: memory, the process's CPU time over the wall time (every
/// thread, the Java side's too), and how often the window's thread woke.
struct StillFigures {
    double residentMb = 0;
    double cpuPercent = 0;
    double loopCpuPercent = 0;  ///< the window's thread alone (no audio mixing, no VM threads)
    double wakeupsPerSecond = 0;
};

struct StartFigures {
    double firstFrameAt = 0;  ///< CLOCK_MONOTONIC seconds: the launch screen (the floor's only frame)
    double gameFrameAt = 0;   ///< the game's own first frame (the menu)
    StillFigures menu;
    StillFigures board;    ///< 10 s into a Classic game
    StillFigures countUp;  ///< then while the score's label counts up the points of a six-line clear
};

/// The `--bench-start` run inside the window's loop.
class StartBenchRun {
public:
    /// Seconds of each still screen: settling first, then measured.
    static constexpr double kMenuSettle = 0.5, kMenuMeasured = 1.0;
    static constexpr double kBoardSettle = 7.0, kBoardMeasured = 3.0;
    static constexpr double kCountSettle = 0.5, kCountMeasured = 3.0;
    /// The points of a six-line clear: about 12 s of counting.
    static constexpr int kCountedPoints = 2150;

    void firstFrame(double at) { figures_.firstFrameAt = at; }
    /// After every frame, with the monotonic clock and whether this one was the game's first
    /// drawn frame. True once the run is over and its line is printed.
    bool afterFrame(double now, bool gameFrameDrawn);
    /// Seconds until the run must be woken, however still the window is.
    [[nodiscard]] double untilNext(double now) const;

private:
    enum class Phase {
        WaitingForGame,
        MenuSettling,
        MenuMeasured,
        BoardSettling,
        BoardMeasured,
        CountSettling,
        CountMeasured
    };
    void startMeasuring(double now);
    [[nodiscard]] StillFigures stopMeasuring(double now) const;

    Phase phase_ = Phase::WaitingForGame;
    double phaseEndsAt_ = 0;
    double cpuFrom_ = 0, loopCpuFrom_ = 0, wallFrom_ = 0;
    long wakeupsFrom_ = 0;
    StartFigures figures_;
};

/// CLOCK_MONOTONIC in seconds, the clock of the figures.
double monotonicSeconds();

/// The line `lumo --bench-start` prints, and its reading; none for another line.
std::string startFiguresLine(const StartFigures& figures);
std::optional<StartFigures> readStartFigures(const std::string& text);

/// Times from spawning a process to its frames, in ms, with the still screens' figures.
struct MeasuredStart {
    double firstFrameMs = 0;
    double gameFrameMs = 0;
    StillFigures menu, board, countUp;
};

/// Runs this executable with --bench-start (and --no-java unless `withJava`) at `zoom` on a
/// fresh settings file; without a display it uses SDL's dummy video driver. None when it fails.
std::optional<MeasuredStart> measureStart(bool withJava, float zoom);
/// Runs the floor program at `program` for a window of `width` by `height` showing
/// `picture`; its still figures are in `menu`. None when it fails or is missing.
std::optional<MeasuredStart> measureFloor(const std::string& program, const std::string& picture, int width,
                                          int height);

}  // namespace lumo::desktop
