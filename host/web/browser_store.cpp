#include "browser_store.h"

#include <emscripten.h>
#include <dirent.h>
#include <sys/stat.h>

#include <string_view>

#include "engine/log.h"
#include "not_saving_words.h"
#include "page_imports.h"

namespace lumo::web {
namespace {

/// Every file's name, node, size and time: a flush's rename always changes the node. Read
/// after every step of the game, so with the C library's calls alone (std::filesystem's
/// iterator costs several more trips through the module's file system per file).
std::string folderLook() {
    std::string look;
    DIR* dir = ::opendir(BrowserStore::kDirectory);
    if (dir == nullptr) return look;
    std::string path = std::string(BrowserStore::kDirectory) + '/';
    const std::size_t stem = path.size();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        path.resize(stem);
        path += name;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) continue;
        look.append(name) += ':';
        look += std::to_string(st.st_ino) + ':' + std::to_string(st.st_size) + ':' + std::to_string(st.st_mtime) + ';';
    }
    ::closedir(dir);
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
