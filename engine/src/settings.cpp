/*
 * Keeps integer and byte-block settings in memory and saves them as one text file, guarding the
 * player's records against crashes, damage and a second game writing the same file. open()
 * resolves links, takes the lock and loads; what load() finds decides whether the records are used
 * as read, topped up from the backup, or also rewritten while the old file is kept aside. Setters
 * change only memory, and flush() is the one way to disk. notSaving_ runs through all of it: once
 * a reason is set there, flush() refuses to write until reset() clears it.
 */
#include "engine/settings.h"

#include <cerrno>
#include <utility>

#include "engine/log.h"
#include "settings_files.h"

namespace engine {

namespace files = settings_files;

namespace {

std::string backupOf(const std::string& file) {
    return file + ".bak";
}
// Callers pass file_, the link's target, so two games that reach one file through different links
// still compete for the same lock.
std::string lockOf(const std::string& file) {
    return file + ".lock";
}

/// Adds the values `from` has and `into` lacks; how many it added.
template <class Map>
std::size_t addMissing(Map& into, const Map& from) {
    std::size_t added = 0;
    // emplace leaves a key that is already there, so values read from the settings file win over
    // the backup's. With {a:1} in `into` and {a:5, b:2} in `from`, a stays 1, b is added and the
    // result is 1.
    for (const auto& [key, value] : from) added += into.emplace(key, value).second ? 1 : 0;
    return added;
}

SaveFailure failureOf(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return SaveFailure::NoSpace;
        case EROFS:
            return SaveFailure::ReadOnly;
        case EACCES:
        case EPERM:
            return SaveFailure::NoPermission;
        case ENOENT:
            return SaveFailure::NoFolder;
        default:
            return SaveFailure::Other;
    }
}

}  // namespace

// Compared by content, not by inode or time: file systems through FUSE may renumber inodes
// and round times, and a few kilobytes read back cost nothing beside the write's fsyncs.
struct SettingsStore::Known {
    bool exists = false;
    bool textKnown = false;  ///< false for a file too large to read: its inode and size stand in
    std::string text;
    files::FileIdentity identity;

    void set(const std::string& bytes) { *this = {true, true, bytes, {}}; }
    // What was absent must still be absent, an oversized file must keep its device, inode and
    // size, and a known text must read back the same. A known file that has since vanished, or can
    // no longer be read, counts as changed.
    [[nodiscard]] bool stillAt(const std::string& file, std::size_t cap) const {
        if (!exists) return !files::identify(file).exists;
        if (!textKnown) {
            const files::FileIdentity now = files::identify(file);
            return now.exists && now.device == identity.device && now.inode == identity.inode &&
                   now.size == identity.size;
        }
        const files::FileRead read = files::readCapped(file, cap);
        return read.status == files::ReadStatus::Ok && read.text == text;
    }
};

// A pending job: setAside() creates it, writeRescue() carries it out, and it is dropped by the
// first flush() that succeeds or by reset().
struct SettingsStore::Rescue {
    const char* what;   ///< the kind in the kept file's name
    std::string why;    ///< for the log
    // Empty for an oversized file, which is never held in memory; keepAside() then gets null and
    // may rename the file instead of copying it.
    std::string bytes;  ///< the file's bytes, for a copy where there are no hard links
    bool kept = false;  ///< a name of its own holds them
};

SettingsStore::SettingsStore()
    : known_(std::make_unique<Known>()), lock_(std::make_unique<files::FileLock>()) {}
// Defaulted here because Known and Rescue are complete types only in this file. Destruction does
// not flush, so callers must do that first.
SettingsStore::~SettingsStore() = default;
SettingsStore::SettingsStore(SettingsStore&&) noexcept = default;
SettingsStore& SettingsStore::operator=(SettingsStore&&) noexcept = default;

void SettingsStore::open(std::string path) {
    reset();
    path_ = std::move(path);
    // Saving renames a new file into place, which would replace a link with a plain file if it
    // were done on path_ itself. path_ stays as given, for the messages.
    file_ = files::followLinks(path_);
    // A moved-from store has null pointers here; making them again lets it be reopened.
    if (!lock_) lock_ = std::make_unique<files::FileLock>();
    if (!known_) known_ = std::make_unique<Known>();
    // Nothing is made, locked or renamed beside a FIFO or a device (as root, /dev/null).
    const std::string irregular = files::irregularKind(file_);
    // A link still left after followLinks(), such as one in a loop, goes on to load(), where
    // readCapped() refuses it and it counts as unreadable.
    if (!irregular.empty() && irregular != "a symbolic link") {
        notSaving_ = NotSaving::NotAFile;
        logWarning("settings: " + path_ + " is " + irregular +
                   ", not a settings file; playing without saving");
        fillFromBackup(path_ + " is no file");
        return;
    }
    std::string error;
    switch (lock_->acquire(lockOf(file_), error)) {
        case files::FileLock::Result::Held:
            files::removeStaleTemporaries(file_);
            break;
        case files::FileLock::Result::InUse:
            notSaving_ = NotSaving::InUse;
            logWarning("settings: " + path_ + " is open in another game; playing without saving");
            break;
        case files::FileLock::Result::NoFolder:
            // The folder may yet be made: each flush tries again first, and writes only with it.
            logDebug("settings: no lock beside " + path_ + " (" + error + ")");
            break;
        case files::FileLock::Result::Failed:
            notSaving_ = NotSaving::NoLock;
            logWarning("settings: cannot lock " + lockOf(file_) + " (" + error +
                       "), so another game could write " + path_ + " too; playing without saving");
            break;
    }
    // Runs without the lock too, so the player still gets the stored settings when this game may
    // not save them.
    load(file_);
}

void SettingsStore::load(const std::string& file) {
    const files::FileRead read = files::readCapped(file, kSizeCap);
    *known_ = {};
    if (read.status == files::ReadStatus::Ok) known_->set(read.text);
    // known_ has to be set before the cases below, because setAside() flushes at once and flush()
    // compares the disk with it.
    if (read.status == files::ReadStatus::TooLarge) *known_ = {true, false, {}, read.identity};
    switch (read.status) {
        case files::ReadStatus::Missing:
            // Nothing is written yet. The next flush() finds no file to replace, so the backup
            // these records came from is left as it is.
            if (!fillFromBackup(path_ + " not found")) {
                log(LogLevel::Info, "settings: " + path_ + " not found; starting empty");
            }
            return;
        case files::ReadStatus::Failed:
            // The guard keeps the first reason: a store already marked InUse by open() stays so.
            if (saving()) notSaving_ = NotSaving::Unreadable;
            logWarning("settings: " + path_ + " is unreadable (" + read.error +
                       "); playing without saving to it");
            fillFromBackup(path_ + " is unreadable");
            return;
        case files::ReadStatus::NotAFile:
            if (saving()) notSaving_ = NotSaving::NotAFile;
            logWarning("settings: " + path_ + " is " + read.error +
                       ", not a settings file; playing without saving");
            fillFromBackup(path_ + " is no file");
            return;
        case files::ReadStatus::TooLarge:
            // The backup's records must be in memory before setAside(), whose flush writes
            // whatever the maps hold at that moment.
            fillFromBackup(path_ + " is over 1 MB");
            setAside("oversized", "is over 1 MB, so not a settings file of ours", {});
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
            setAside("flawed", text.reason, read.text);
            return;
        case SettingsTextState::Newer:
            if (saving()) notSaving_ = NotSaving::Newer;
            logWarning("settings: " + path_ + " is " + text.reason + "; playing without saving to it");
            return;
        case SettingsTextState::Damaged:
            break;
    }
    // Counted before the backup adds to the same maps: 5 integers and 2 blobs give 7, however many
    // records follow.
    const std::size_t salvaged = ints_.size() + blobs_.size();
    fillFromBackup(path_ + " kept " + std::to_string(salvaged) + " whole records");
    setAside("corrupt", "is " + text.reason, read.text);
}

void SettingsStore::setAside(const char* what, const std::string& why, std::string bytes) {
    if (!saving()) {
        logWarning("settings: " + path_ + " " + why + "; left as it is, since this game does not save to it");
        return;
    }
    rescue_ = std::make_unique<Rescue>(Rescue{what, why, std::move(bytes)});
    // The rescued records go to disk now, not at the first move: a game killed early keeps
    // them. Until they are there the damaged file keeps its name, so nothing is ever lost.
    if (!flush() && rescue_ && !rescue_->kept && saving()) {
        // Memory still can be written, but never over the one copy of the player's bytes.
        notSaving_ = NotSaving::CannotSetAside;
    }
}

// False means only that the old file could not be kept aside, and then nothing was written. A
// failed write still returns true, with its error in `done`.
bool SettingsStore::writeRescue(const std::string& text, files::Replacement& done) {
    if (!rescue_->kept) {
        std::string error;
        bool renamed = false;
        const std::string aside = files::keepAside(
            file_, rescue_->what, rescue_->bytes.empty() ? nullptr : &rescue_->bytes, renamed, error);
        if (aside.empty()) {
            logWarning("settings: " + path_ + " " + rescue_->why + "; it cannot be kept aside (" + error +
                       "), so nothing is saved to it");
            return false;
        }
        logWarning("settings: " + path_ + " " + rescue_->why + "; kept it as " + aside);
        // Set before the write, so a retry after a failed write does not keep the same file a
        // second time.
        rescue_->kept = true;
        rescue_->bytes.clear();
        // After a rename nothing is left at file_. Without this, a retry would take the missing
        // file for a change made by another program.
        if (renamed) *known_ = {};
    }
    // No backup of the damaged file: the backup stays the last good save.
    done = files::replaceDurably(file_, "", text);
    return true;
}

// True means the backup was usable, even if it added no records. A damaged or newer backup is
// refused whole, with no salvage from it.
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
    lastFailure_ = SaveFailure::None;
    backupWarned_ = false;
    if (known_) *known_ = {};
    rescue_.reset();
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

// `data` must not point into the blob stored under the same key, since assign() may overwrite or
// free it while reading. Size 0 stores an empty blob, which getBytes() returns just like a missing
// key.
void SettingsStore::setBytes(const std::string& key, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    blobs_[key].assign(bytes, bytes + size);
}

// Starts a new blob when the key is unknown. `tail` must not view this same blob, as insert() may
// move its storage.
void SettingsStore::appendBytes(const std::string& key, std::string_view tail) {
    std::vector<unsigned char>& value = blobs_[key];
    value.insert(value.end(), tail.begin(), tail.end());
}

// Replaces both maps, and leaves them empty when the text is damaged or newer; unlike load(), it
// keeps no salvaged records.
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

// Returns false so that flush() can record and report a failure in one statement. A later success
// clears failing_ and lastFailure_ but leaves the count.
bool SettingsStore::failed(SaveFailure why) {
    ++failedFlushes_;
    failing_ = true;
    lastFailure_ = why;
    return false;
}

// InUse and Failed end saving until the store is reset, while NoFolder leaves notSaving_ alone so
// that the next flush() tries again.
bool SettingsStore::lockForWriting() {
    if (lock_->held()) return true;
    std::string error;
    switch (lock_->acquire(lockOf(file_), error)) {
        case files::FileLock::Result::Held:
            files::removeStaleTemporaries(file_);
            return true;
        case files::FileLock::Result::InUse:
            notSaving_ = NotSaving::InUse;
            logWarning("settings: " + path_ + " was opened by another game; no longer saving to it");
            return false;
        case files::FileLock::Result::NoFolder:
            logError("settings: cannot flush " + path_ + ": its folder is missing (" + error + ")");
            return false;
        case files::FileLock::Result::Failed:
            notSaving_ = NotSaving::NoLock;
            logWarning("settings: cannot lock " + lockOf(file_) + " (" + error + "); no longer saving to " +
                       path_);
            return false;
    }
    return false;
}

bool SettingsStore::flush() {
    if (path_.empty()) return true;
    if (!saving()) return failed(SaveFailure::Other);
    const std::string text = serialise();
    // Both this test and readCapped() refuse only sizes above the cap, so a text of exactly
    // kSizeCap bytes is written and can be loaded again.
    if (text.size() > kSizeCap) {
        logError("settings: not saving " + path_ + ": the store has grown to " + std::to_string(text.size()) +
                 " bytes, over the 1 MB a settings file may hold");
        return failed(SaveFailure::Other);
    }
    // Still saving after a refused lock can only mean the folder is missing, as the other refusals
    // set notSaving_.
    if (!lockForWriting()) return failed(saving() ? SaveFailure::NoFolder : SaveFailure::Other);
    // Compared under the lock, so another game using that lock cannot write between this check and
    // the rename. It also catches a file that appeared while the lock was still to be had.
    if (!known_->stillAt(file_, kSizeCap)) {
        notSaving_ = NotSaving::ChangedOnDisk;
        logWarning("settings: " + path_ +
                   " was written by something else since this game read it; "
                   "not overwriting it, playing without saving");
        return failed(SaveFailure::Other);
    }
    files::Replacement done;
    if (rescue_) {
        if (!writeRescue(text, done)) return failed(SaveFailure::Other);
    } else {
        done = files::replaceDurably(file_, backupOf(file_), text);
    }
    // Follows `renamed`, not `written`: if only the folder sync failed, the new text is already in
    // place, and the next flush() must not take it for a foreign change.
    if (done.renamed) known_->set(text);
    if (!done.backupKept && !backupWarned_) {
        backupWarned_ = true;
        logWarning("settings: cannot keep the backup " + backupOf(file_) + " beside " + path_);
    }
    if (!done.written) {
        logError("settings: cannot flush " + path_ + ": " + done.error);
        // A failed folder sync leaves errorNumber at 0, which failureOf() reports as Other.
        return failed(failureOf(done.errorNumber));
    }
    // Until this point each retry goes through writeRescue(), whose empty backup name keeps the
    // last good save from being replaced.
    if (rescue_) {
        logWarning("settings: the records kept from " + path_ + " are saved in its place");
        rescue_.reset();
    }
    failing_ = false;
    lastFailure_ = SaveFailure::None;
    return true;
}

}  // namespace engine
