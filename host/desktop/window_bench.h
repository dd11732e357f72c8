#pragma once
// The window's figures of `lumo --bench`, each beside the floor program's measured in the
// same run: alternate runs of the floor, the window with the Java side and without, and
// the medians of each.
namespace lumo::desktop {

/// Prints the table; false when no run of the window could be measured.
bool printWindowFigures(int runs);

}  // namespace lumo::desktop
