#pragma once
// The few words a host shows when its store keeps nothing: the same on every host but for
// what a second copy of the game is called there ("window", "tab").
#include <string>
#include <string_view>

#include "engine/settings.h"

namespace lumo {

/// Empty for NotSaving::No.
[[nodiscard]] std::string notSavingWords(engine::NotSaving why, std::string_view secondCopy);

}  // namespace lumo
