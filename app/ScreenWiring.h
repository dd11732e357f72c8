#pragma once
// Tells the scenes and the dialogs how to make each other's screens (core/GameScreens.h).

/// Fills in every maker. Launch does it; so does any host or test that shows a screen
/// without launching.
void wireGameScreens();
