#pragma once
// What the window tells the player about saving: once at the start when the store will not
// save (the game is open elsewhere, the file cannot be read or is of a newer version...),
// for as long as saves fail (a full disk, a read-only folder), naming the cause, and with a
// small lasting mark for as long as nothing reaches the disk.
#include <optional>
#include <string>

#include "engine/settings.h"

namespace lumo::desktop {

/// The line for a store that will not save; empty when it saves.
[[nodiscard]] std::string notSavingNotice(engine::NotSaving why);

/// The lasting mark of a window that saves nothing (not saving, or saves that fail).
[[nodiscard]] std::string notSavingMark();

/// The line for saves that fail, naming the cause when it is known.
[[nodiscard]] std::string savingFailedNotice(engine::SaveFailure why);

/// Shows the not-saving line, if any, once.
void announceSaving(const engine::SettingsStore& store);

/// Called every frame: keeps "Saving failed" up while the store's saves fail.
class SaveFailureNotice {
public:
    void update(const engine::SettingsStore& store);

private:
    std::string shown_;
    // The reason the store gave at the first frame was announced when it opened.
    std::optional<engine::NotSaving> announced_;
};

}  // namespace lumo::desktop
