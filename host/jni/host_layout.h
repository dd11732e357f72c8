#pragma once
// What the host's overlays share: their layouts come from the asset generator like the
// game's dialogs, and a text whose words change is re-measured the way the dialogs' are.
#include <string>

#include "engine/ui/widget.h"

namespace lumo::jni {

/// `file`'s widget tree centred on `parent` (of the screen's size); null when it is missing.
engine::ui::Widget* addCentredLayout(engine::Node* parent, const std::string& file);
/// Sets the words of a centred text line; its box follows on a typical glyph width.
void setCentredText(engine::ui::Text* text, const std::string& words, float fontSize);
/// A listener on `owner` that takes every touch; `onEnded` runs when one ends.
void takeEveryTouch(engine::Node* owner, std::function<void()> onEnded = nullptr);

}  // namespace lumo::jni
