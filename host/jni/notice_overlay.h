#pragma once
// A short line of text the host lays over the frame, for what the game itself cannot say
// (no program to open an address, saving that fails). One notice at a time: a new one
// replaces the last. It is drawn after the scene, takes no touches and so stays through
// scene changes; its time runs on the stage's frames, so it freezes with the game.
#include <string>

#include "engine/draw_list.h"
#include "engine/geometry.h"

namespace lumo::notice {

enum class Length {
    Brief,        ///< a few seconds
    UntilHidden,  ///< until hide() or the next notice
};

void show(const std::string& text, Length length = Length::Brief);
void hide();
/// The line shown now; empty when none.
[[nodiscard]] std::string current();
/// True while a brief notice is up: it goes after a number of frames, so the host keeps
/// stepping frames until then.
[[nodiscard]] bool counting();

/// A small mark that lasts while it is set (the window saves nothing, say), under the
/// notice's place; empty takes it away. It outlives notices and stays through scenes.
void setMark(const std::string& text);
[[nodiscard]] const std::string& mark();

/// Where a notice saying `text` and the mark stand in a visible area of `visible` design
/// units (origin bottom left): in the band below the game's tray, which no scene uses, so
/// neither covers the board, the tray or a button.
struct Boxes {
    engine::Rect bar;   ///< the notice's bar, rim excluded
    engine::Rect mark;  ///< the mark's pill
    float fontSize = 0.0f;
    float markFontSize = 0.0f;
};
[[nodiscard]] Boxes boxesFor(engine::Size2 visible, const std::string& text);

/// Host: after the stage has filled `list`, adds the notice and the mark on top (`visible`
/// in design units).
void drawOver(engine::DrawList& list, engine::Size2 visible);

}  // namespace lumo::notice
