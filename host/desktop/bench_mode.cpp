#include "bench_mode.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/stage.h"
#include "idle_load.h"
#include "model/GameRecords.h"
#include "offscreen_session.h"
#include "process_figures.h"
#include "script_adapter.h"
#include "window_bench.h"

namespace lumo::desktop {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int benchFrames = 200;
/// Game time the timed frames cover: most of the explosions' 0.5 s.
constexpr float explosionSeconds = 0.4f;
/// Real time each still screen is measured for.
constexpr int idleFrames = 180;
/// Alternate runs of the floor and the window with and without Java.
constexpr int windowRuns = 5;

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) * 0.5;
}

double milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

/// The saved Classic game the bench resumes: every cell taken but row 0's first five and
/// one cell in each other row (columns 5 to 9, so each of those columns has a gap too). No
/// line is full, and a lying bar of 5 dropped on (0, 0) completes row 0 and columns 0 to 4.
MatrixData busyBoard() {
    MatrixData record = MatrixData::initial();
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols; ++col) {
            const bool gap = row == 0 ? col < 5 : col == 5 + (row - 1) % 5;
            if (!gap) record.cells[row * kBoardCols + col] = (row + col) % 9;
        }
    }
    record.score = 4321;
    record.tray[0] = {4, 1};   // bar of 5, lying
    record.tray[1] = {8, 0};   // square of 3 by 3
    record.tray[2] = {11, 0};  // plus of 5
    return record;
}

bool runLines(HostScenario& scenario, const std::vector<std::string>& lines, int& number) {
    for (const std::string& line : lines) {
        if (!scenario.runLine(line, ++number)) return false;
    }
    return true;
}

/// From the menu into the resumed game, then the bar goes onto (0, 0): the frames after
/// that show a full board, a tray and the 55 explosions of six lines at once (0.5 s).
bool prepareBusyFrame(HostScenario& scenario, int& number) {
    return runLines(scenario,
                    {
                        "tap-widget btnplay",
                        "wait 0.5",
                        "expect /scene \"classic\"",
                        "expect /board/0/5/occupied true",
                        "drag 0 0 0",
                        // Both the row and the columns are gone: six lines cleared.
                        "expect /board/0/9/occupied false",
                        "expect /board/9/0/occupied false",
                        "step 2",
                    },
                    number);
}

}  // namespace

int runBench(const HostOptions& options) {
    HostOptions benchOptions = options;
    benchOptions.frame = {720, 1280};

    OffscreenSession session;
    if (!session.start(benchOptions, false)) return 1;
    // The scenario keeps the saved game in a temporary settings file: the user's stay untouched.
    std::ostringstream dumps;
    HostScenario scenario([] {}, dumps, std::cerr);
    int number = 0;
    if (!runLines(scenario, {storeHexLine("matrixdata", busyBoard()), "seed 1", "launch"}, number)) return 1;
    session.step(1);
    session.draw();
    const double startUp = secondsSinceProcessStart();
    const IdleLoad idleMenu = measureIdleLoad(session, idleFrames);
    const IdleLoad everyMenuFrame = measureIdleLoad(session, idleFrames / 3, false);

    if (!prepareBusyFrame(scenario, number)) return 1;
    session.draw();  // loads every texture the timed frames use

    std::vector<double> fill;
    std::vector<double> total;
    engine::DrawList list;
    engine::Stage& stage = engine::Stage::shared();
    for (int i = 0; i < benchFrames; ++i) {
        // The timed frames are spread over the explosions, so each one differs from the last
        // as it would on screen, and caches of the renderer only keep what really stays.
        stage.frame(explosionSeconds / benchFrames);
        const auto start = Clock::now();
        list.clear();
        stage.render(list);
        const auto filled = Clock::now();
        session.replay(list);
        const auto done = Clock::now();
        fill.push_back(milliseconds(filled - start));
        total.push_back(milliseconds(done - start));
    }

    if (!runLines(scenario, {"wait 120"}, number)) return 1;  // the explosions and the score count are over
    const IdleLoad idleBoard = measureIdleLoad(session, idleFrames);
    const IdleLoad everyBoardFrame = measureIdleLoad(session, idleFrames / 3, false);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double drawMs = median(total);
    const double startUpMs = startUp * 1000.0;
    const double peakMb = static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;  // ru_maxrss is in KiB
    auto verdict = [](bool met) { return met ? "ok" : "MISSED"; };
    std::printf(
        "lumo bench: software renderer, 720x1280; full Classic board, tray of three, six lines exploding\n");
    std::printf("  draw time (median of %d frames)  %8.3f ms   target <= 6 ms    %s\n", benchFrames, drawMs,
                verdict(drawMs <= 6.0));
    std::printf("  process start to first frame     %8.1f ms   target <= 300 ms  %s\n", startUpMs,
                verdict(startUpMs <= 300.0));
    std::printf("  peak resident memory             %8.1f MB   target <= 80 MB   %s\n", peakMb,
                verdict(peakMb <= 80.0));
    std::printf("  still menu, CPU                       %6.1f %%    target <= 3 %%      %s\n",
                idleMenu.cpuShare * 100.0, verdict(idleMenu.cpuShare <= 0.03));
    std::printf("  still Classic board, CPU             %6.1f %%    target <= 3 %%      %s\n",
                idleBoard.cpuShare * 100.0, verdict(idleBoard.cpuShare <= 0.03));
    std::printf(
        "  (frames drawn of frames stepped while still: menu %ld of %ld, board %ld of %ld; stepping and "
        "drawing every frame costs %.1f %% "
        "and %.1f %%)\n",
        idleMenu.framesDrawn, idleMenu.frames, idleBoard.framesDrawn, idleBoard.frames,
        everyMenuFrame.cpuShare * 100.0, everyBoardFrame.cpuShare * 100.0);
    std::printf("  (slowest frame %.3f ms; %zu draw commands in the last; filling the list takes %.3f ms)\n",
                *std::max_element(total.begin(), total.end()), list.commands.size(), median(fill));
    printWindowFigures(windowRuns);
    return 0;
}

}  // namespace lumo::desktop
