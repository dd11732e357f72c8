#include "engine/settings.h"

#include <utility>

#include "engine/log.h"
#include "settings_files.h"

namespace engine {

namespace files = settings_files;

namespace {

std::string backupOf(const std::string& file) {
    return file + ".bak";
}
std::string lockOf(const std::string& file) {
    return file + ".lock";
}

/// Adds the values `from` has and `into` lacks; how many it added.
template <class Map>
std::size_t addMissing(Map& into, const Map& from) {
    std::size_t added = 0;
    for (const auto& [key, value] : from) added += into.emplace(key, value).second ? 1 : 0;
    return added;
}

}  // namespace

SettingsStore::SettingsStore() : lock_(std::make_unique<files::FileLock>()) {}
SettingsStore::~SettingsStore() = default;
SettingsStore::SettingsStore(SettingsStore&&) noexcept = default;
SettingsStore& SettingsStore::operator=(SettingsStore&&) noexcept = default;

void SettingsStore::open(std::string path) {
    reset();
    path_ = std::move(path);
    file_ = files::followLinks(path_);
    if (!lock_) lock_ = std::make_unique<files::FileLock>();
    std::string error;
    switch (lock_->acquire(lockOf(file_), error)) {
        case files::FileLock::Result::Held:
            files::removeStaleTemporaries(file_);
            break;
        case files::FileLock::Result::InUse:
            notSaving_ = NotSaving::InUse;
            logWarning("settings: " + path_ + " is open in another game; playing without saving");
            break;
        case files::FileLock::Result::Failed:
            // A missing directory, say: the first flush tries again (and says what fails).
            logDebug("settings: no lock beside " + path_ + " (" + error + ")");
            break;
    }
    load(file_);
}

void SettingsStore::load(const std::string& file) {
    const files::FileRead read = files::readCapped(file, kSizeCap);
    switch (read.status) {
        case files::ReadStatus::Missing:
            if (!fillFromBackup(path_ + " not found")) {
                log(LogLevel::Info, "settings: " + path_ + " not found; starting empty");
            }
            return;
        case files::ReadStatus::Failed:
            if (saving()) notSaving_ = NotSaving::Unreadable;
            logWarning("settings: " + path_ + " is unreadable (" + read.error +
                       "); playing without saving to it");
            fillFromBackup(path_ + " is unreadable");
            return;
        case files::ReadStatus::TooLarge:
            setAside("oversized", "is over 1 MB, so not a settings file of ours");
            fillFromBackup(path_ + " was set aside");
            return;
        case files::ReadStatus::Ok:
            break;
    }
    SettingsText text = readSettingsText(read.text);
    ints_ = std::move(text.ints);
    blobs_ = std::move(text.blobs);
    switch (text.state) {
        case SettingsTextState::Intact:
            return;
        case SettingsTextState::Flawed:
            // Nothing is lost, but these are not the bytes this build writes: they stay.
            setAside("flawed", text.reason);
            return;
        case SettingsTextState::Newer:
            if (saving()) notSaving_ = NotSaving::Newer;
            logWarning("settings: " + path_ + " is " + text.reason + "; playing without saving to it");
            return;
        case SettingsTextState::Damaged:
            break;
    }
    const std::size_t salvaged = ints_.size() + blobs_.size();
    setAside("corrupt", "is " + text.reason);
    fillFromBackup(path_ + " kept " + std::to_string(salvaged) + " whole records");
}

void SettingsStore::setAside(const char* what, const std::string& why) {
    if (notSaving_ == NotSaving::InUse) {
        logWarning("settings: " + path_ + " " + why + "; left as it is for the game that has it open");
        return;
    }
    std::string error;
    const std::string aside = files::moveAside(file_, what, error);
    if (aside.empty()) {
        if (saving()) notSaving_ = NotSaving::CannotSetAside;
        logWarning("settings: " + path_ + " " + why + "; it cannot be set aside (" + error +
                   "), so nothing is saved to it");
        return;
    }
    logWarning("settings: " + path_ + " " + why + "; kept it as " + aside);
}

bool SettingsStore::fillFromBackup(const std::string& why) {
    const std::string backup = backupOf(file_);
    const files::FileRead read = files::readCapped(backup, kSizeCap);
    if (read.status != files::ReadStatus::Ok) return false;
    SettingsText text = readSettingsText(read.text);
    if (text.state != SettingsTextState::Intact && text.state != SettingsTextState::Flawed) {
        logWarning("settings: the backup " + backup + " is " + text.reason + " too; not used");
        return false;
    }
    const std::size_t added = addMissing(ints_, text.ints) + addMissing(blobs_, text.blobs);
    logWarning("settings: " + why + "; " + std::to_string(added) + " records taken from the backup " +
               backup);
    return true;
}

void SettingsStore::reset() {
    path_.clear();
    file_.clear();
    notSaving_ = NotSaving::No;
    ints_.clear();
    blobs_.clear();
    failedFlushes_ = 0;
    failing_ = false;
    backupWarned_ = false;
    if (lock_) lock_->release();
}

int SettingsStore::getInt(const std::string& key, int fallback) const {
    const auto it = ints_.find(key);
    return it == ints_.end() ? fallback : it->second;
}

void SettingsStore::setInt(const std::string& key, int value) {
    ints_[key] = value;
}

std::vector<unsigned char> SettingsStore::getBytes(const std::string& key) const {
    const auto it = blobs_.find(key);
    return it == blobs_.end() ? std::vector<unsigned char>{} : it->second;
}

void SettingsStore::setBytes(const std::string& key, std::vector<unsigned char> value) {
    blobs_[key] = std::move(value);
}

bool SettingsStore::parse(std::string_view text) {
    SettingsText read = readSettingsText(text);
    const bool whole = read.state == SettingsTextState::Intact || read.state == SettingsTextState::Flawed;
    ints_ = whole ? std::move(read.ints) : SettingsInts{};
    blobs_ = whole ? std::move(read.blobs) : SettingsBlobs{};
    return whole;
}

std::string SettingsStore::serialise() const {
    return writeSettingsText(ints_, blobs_);
}

bool SettingsStore::failed() {
    ++failedFlushes_;
    failing_ = true;
    return false;
}

bool SettingsStore::flush() {
    if (path_.empty()) return true;
    if (!saving()) return failed();
    const std::string text = serialise();
    if (text.size() > kSizeCap) {
        logError("settings: not saving " + path_ + ": the store has grown to " + std::to_string(text.size()) +
                 " bytes, over the 1 MB a settings file may hold");
        return failed();
    }
    if (!lock_->held()) {
        std::string error;
        const auto locked = lock_->acquire(lockOf(file_), error);
        if (locked == files::FileLock::Result::InUse) {
            notSaving_ = NotSaving::InUse;
            logWarning("settings: " + path_ + " was opened by another game; no longer saving to it");
            return failed();
        }
        if (locked == files::FileLock::Result::Held) files::removeStaleTemporaries(file_);
    }
    const files::Replacement done = files::replaceDurably(file_, backupOf(file_), text);
    if (!done.backupKept && !backupWarned_) {
        backupWarned_ = true;
        logWarning("settings: cannot keep the backup " + backupOf(file_) + " beside " + path_);
    }
    if (!done.written) {
        logError("settings: cannot flush " + path_ + ": " + done.error);
        return failed();
    }
    failing_ = false;
    return true;
}

}  // namespace engine
