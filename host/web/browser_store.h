#pragma once
// The settings store's folder in the browser: /save, a file system that the page mirrors
// to IndexedDB (page/lumo-store.js loads it before the game starts). The
// store's flush writes the file; the host then sees the folder change and has it copied
// to IndexedDB in one transaction, holding the game until the page answers: landed, or
// failed (the page's answer always comes, and it retries a failed copy by itself).
// When the settings store will not save (its file unreadable, damaged, of a newer build...)
// the page says why, once, as the desktop does.
#include <string>

#include "engine/settings.h"

namespace lumo::web {

class BrowserStore {
public:
    static constexpr const char* kDirectory = "/save";
    /// The settings file inside the folder.
    static std::string settingsPath();

    /// True when a file under the folder was written, replaced or removed since the last call.
    bool changed();
    /// Asks the page to copy the folder to IndexedDB; `persisted` is called when it has.
    void persist();
    /// The page's answer to `persist` (false: the copy did not land, or saving is off).
    void persisted(bool ok);
    /// While true, the game waits: nothing the player does reaches it yet.
    [[nodiscard]] bool persisting() const { return persisting_; }

    /// The page's words for a store that will not save; empty when it saves.
    [[nodiscard]] static std::string notSavingLine(engine::NotSaving why);
    /// Shows the line for the store's reason when that reason changed (at its opening, or
    /// when it stops saving while playing); cheap enough for every frame.
    void announce(const engine::SettingsStore& settings);

private:
    bool persisting_ = false;
    engine::NotSaving announced_ = engine::NotSaving::No;
};

}  // namespace lumo::web
