#pragma once
// Loading layout files (".ExportJson", ".json") into widget trees.
#include <string>
#include <string_view>

#include "engine/ui/widget.h"

namespace engine::ui {

/// Loads a layout found through the search paths. A missing or malformed file logs a
/// line naming it and returns null; unknown widget kinds load as plain widgets.
Widget* loadLayout(const std::string& file);
/// Parses layout text; `label` names it in log lines. For tests and fuzzing.
Widget* loadLayoutText(std::string_view json, const std::string& label);

}  // namespace engine::ui
