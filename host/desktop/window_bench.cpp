/*
 * Collects start measurements for three programs, round by round, and turns them into a printed
 * table. Each round adds at most one result per kind to a Runs; row() then reduces one figure of
 * each kind to its median and sets the two window medians against the floor's. The table's rows
 * carry small functions that pick a figure out of a MeasuredStart, so a new row needs only a new
 * entry. Targets affect the printed verdict, not the returned status.
 */
#include "window_bench.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/GameConfig.h"
#include "engine/assets.h"
#include "start_bench.h"

namespace lumo::desktop {
namespace {

// The default frame at half size: the same window for the game and the floor on any screen.
constexpr float kZoom = 0.5f;
// The floor gets this size in pixels while the game gets only kZoom, so they must change together:
// otherwise the ratios would compare windows of different sizes.
constexpr int kWidth = 540, kHeight = 960;

// A failed measurement is left out, so the lists can differ in length and equal indexes need not
// mean the same round.
struct Runs {
    std::vector<MeasuredStart> java, noJava, floor;
};

// Sorts a copy of the figures and leaves the runs in order. 9, 3, 6, 4 become 3, 4, 6, 9 with mid
// 2, giving (4 + 6) * 0.5 = 5. No runs give 0, which row() takes as a missing floor.
double median(const std::vector<MeasuredStart>& runs,
              const std::function<double(const MeasuredStart&)>& figure) {
    std::vector<double> values;
    for (const MeasuredStart& r : runs) values.push_back(figure(r));
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 != 0 ? values[mid] : (values[mid - 1] + values[mid]) * 0.5;
}

/// One figure: with Java, without, the floor, the two ratios and the targets (0: none).
void row(const Runs& r, const char* what, const char* unit,
         const std::function<double(const MeasuredStart&)>& figure, double javaTarget, double noJavaTarget) {
    const double java = median(r.java, figure);
    const double noJava = median(r.noJava, figure);
    const double floor = median(r.floor, figure);
    std::printf("  %-34s %8.2f %-3s %8.2f %-3s %8.2f %-3s", what, java, unit, noJava, unit, floor, unit);
    // Without a floor there is nothing to divide by, so the row ends after its medians.
    if (floor > 0.0) {
        const double a = java / floor, b = noJava / floor;
        std::printf("  %5.2f / %5.2f", a, b);
        // Both ratios must hold: medians of 120, 130 and 100 give 1.20 and 1.30, which against 1.3
        // / 1.2 prints MISSED because of the second.
        if (javaTarget > 0.0) {
            std::printf("  <= %.1f / %.1f  %s", javaTarget, noJavaTarget,
                        a <= javaTarget && b <= noJavaTarget ? "ok" : "MISSED");
        }
    }
    std::printf("\n");
}

}  // namespace

bool printWindowFigures(int runs) {
    const std::string picture =
        engine::Assets::shared().find(GameConfig::launchPicture).value_or(GameConfig::launchPicture);
    Runs r;
    for (int i = 0; i < runs; ++i) {
        if (auto f = measureFloor(LUMO_FLOOR_PROGRAM, picture, kWidth, kHeight)) r.floor.push_back(*f);
        if (auto f = measureStart(true, kZoom)) r.java.push_back(*f);
        if (auto f = measureStart(false, kZoom)) r.noJava.push_back(*f);
    }
    // Either window list being empty ends the run, also when `runs` is 0; an empty floor list
    // costs only the ratios.
    if (r.java.empty() || r.noJava.empty()) {
        std::printf("  window figures: could not be measured (%zu runs with Java, %zu without)\n",
                    r.java.size(), r.noJava.size());
        return false;
    }
    std::printf("  window %dx%d beside the floor (%s), medians of %zu / %zu / %zu alternate runs:\n", kWidth,
                kHeight, r.floor.empty() ? "not built: no ratios" : "bench/floor_window.c", r.java.size(),
                r.noJava.size(), r.floor.size());
    // Widths follow row(): 8 + 1 + 3 characters make 12, and two ratios of 5 around " / " make 13.
    std::printf("  %-34s %12s %12s %12s  %-13s  %s\n", "", "with Java", "without", "floor", "ratios",
                "targets");
    using Figure = double (*)(const MeasuredStart&);
    struct Row {
        const char* what;
        const char* unit;
        Figure figure;
        double javaTarget, noJavaTarget;  // ratios to the floor; 0: none
    };
    // The lambdas capture nothing, so they convert to the plain Figure pointer.
    const Row rows[] = {
        {"first frame after the spawn", "ms", [](const MeasuredStart& m) { return m.firstFrameMs; }, 1.3,
         1.2},
        {"the game's first frame (the menu)", "ms", [](const MeasuredStart& m) { return m.gameFrameMs; }, 0,
         0},
        {"still menu: resident memory", "MB", [](const MeasuredStart& m) { return m.menu.residentMb; }, 0, 0},
        {"still menu: CPU", "%", [](const MeasuredStart& m) { return m.menu.cpuPercent; }, 0, 0},
        {"still menu: CPU of the loop", "%", [](const MeasuredStart& m) { return m.menu.loopCpuPercent; }, 0,
         0},
        {"still menu: the loop's wakeups", "/s",
         [](const MeasuredStart& m) { return m.menu.wakeupsPerSecond; }, 0, 0},
        {"still board 10 s in: memory", "MB", [](const MeasuredStart& m) { return m.board.residentMb; }, 2.5,
         1.5},
        {"still board: CPU", "%", [](const MeasuredStart& m) { return m.board.cpuPercent; }, 0, 0},
        {"still board: CPU of the loop", "%", [](const MeasuredStart& m) { return m.board.loopCpuPercent; },
         0, 0},
        {"still board: the loop's wakeups", "/s",
         [](const MeasuredStart& m) { return m.board.wakeupsPerSecond; }, 0, 0},
        {"counting up 2150 points: CPU", "%", [](const MeasuredStart& m) { return m.countUp.cpuPercent; }, 0,
         0},
        {"counting up: CPU of the loop", "%", [](const MeasuredStart& m) { return m.countUp.loopCpuPercent; },
         0, 0},
    };
    for (const Row& w : rows) row(r, w.what, w.unit, w.figure, w.javaTarget, w.noJavaTarget);
    return true;
}

}  // namespace lumo::desktop
