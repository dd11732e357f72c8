#pragma once
// Escape as a player at a keyboard expects it (the desktop and the page). Where the phone's back key means something (the
// menu asks whether to quit, the game-over dialog goes back to the menu) Escape stays the
// back key. Where it means nothing, Escape takes the way out a player looks for: in a game
// with no dialog it opens Pause, and on a dialog it presses the dialog's own way out
// (Resume, No, Not now, the continue offer's close). It presses the game's buttons, so the
// game's rules decide what follows.
namespace lumo::host {

/// Escape was released with the mouse button up; true when it pressed a button, false when
/// it is the game's back key here.
bool escapeWayOut();

}  // namespace lumo::host
