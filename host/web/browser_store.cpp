#include "browser_store.h"

#include <emscripten.h>

#include "engine/log.h"
#include "not_saving_words.h"
#include "page_imports.h"

namespace lumo::web {
std::string BrowserStore::settingsPath() {
    return std::string(kDirectory) + "/settings.lumo";
}

bool BrowserStore::changed() {
    // The page notes every change the module's file system makes under the folder: a step
    // asks instead of looking at each file.
    return pageStoreChanged() != 0;
}

void BrowserStore::persist() {
    persisting_ = true;
    pagePersistStore();
}

std::string BrowserStore::notSavingLine(engine::NotSaving why) {
    return notSavingWords(why, "tab");
}

void BrowserStore::announce(const engine::SettingsStore& settings) {
    if (settings.notSaving() == announced_) return;
    announced_ = settings.notSaving();
    const std::string line = notSavingLine(announced_);
    if (!line.empty()) pageNotice(line.c_str());
}

void BrowserStore::persisted(bool /*ok*/) {
    // A failed copy is the page's to show and to try again: the game goes on either way.
    persisting_ = false;
}

}  // namespace lumo::web
