#include "browser_store.h"

#include <emscripten.h>
#include <sys/stat.h>

#include <filesystem>

#include "engine/log.h"
#include "not_saving_words.h"
#include "page_imports.h"

namespace lumo::web {
namespace {

/// Every file's name, node, size and time: a flush's rename always changes the node.
std::string folderLook() {
    std::string look;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(BrowserStore::kDirectory, ec)) {
        struct stat st {};
        if (::stat(entry.path().c_str(), &st) != 0) continue;
        look += entry.path().filename().string() + ':' + std::to_string(st.st_ino) + ':' +
                std::to_string(st.st_size) + ':' + std::to_string(st.st_mtime) + ';';
    }
    return look;
}

}  // namespace

std::string BrowserStore::settingsPath() {
    return std::string(kDirectory) + "/settings.lumo";
}

bool BrowserStore::changed() {
    std::string look = folderLook();
    if (look == lastLook_) return false;
    lastLook_ = std::move(look);
    return true;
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
