#pragma once
// The key-value settings store: integers and binary values in one file.
//
// Writes change memory only; `flush` makes them durable: the whole store goes to a
// temporary file of its own, fsync'ed, renamed over the file and the directory fsync'ed,
// so a crash at any instant leaves either the old file or the new one. The file replaced
// stays beside it as "<path>.bak".
//
// A file the store has not read is never overwritten. Only a missing file starts empty
// without a word. From a damaged file what is whole is kept, filled in from the backup, and
// written back at once; only then does the damaged file leave its name, kept aside as
// "<path>.corrupt-<UTC time>" (a file with harmless flaws only, or one too large to be
// ours, likewise). A file that cannot be read, is no regular file, or that a newer build
// wrote is left alone: the store plays on in memory and saves nothing (`saving()` is
// false). So is a file another store holds, or whose lock cannot be taken: one writer at a
// time, through an exclusive lock on "<path>.lock" held from `open` to `reset`, and no
// write without it. A file that changed on disk since the store read or wrote it is not
// overwritten either. A symbolic link is followed; its target is what gets replaced.
// Format: docs/formats.md ("Settings file").
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/settings_text.h"

namespace engine {

namespace settings_files {
class FileLock;
struct Replacement;
}  // namespace settings_files

/// Why a store does not save to its file.
enum class NotSaving {
    No,              ///< it saves
    InUse,           ///< another game holds the file's lock
    Unreadable,      ///< the file exists but cannot be read
    Newer,           ///< a newer build wrote the file
    CannotSetAside,  ///< it is damaged and could not be kept aside
    NotAFile,        ///< a FIFO, a socket, a device or a directory stands at its name
    NoLock,          ///< its lock file cannot be opened or locked
    ChangedOnDisk,   ///< something else wrote it since this store read it
};

/// Why the last flush failed, as far as a player can act on it.
enum class SaveFailure {
    None,
    NoSpace,       ///< the disk or a quota is full
    ReadOnly,      ///< a read-only file system
    NoPermission,  ///< the folder may not be written
    NoFolder,      ///< the folder does not exist
    Other,
};

class SettingsStore {
public:
    /// A store over 1 MB is not one the game wrote: it is set aside, never rewritten.
    static constexpr std::size_t kSizeCap = 1 << 20;

    SettingsStore();
    ~SettingsStore();
    SettingsStore(SettingsStore&&) noexcept;
    SettingsStore& operator=(SettingsStore&&) noexcept;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    /// The current context's store (engine/context.h).
    static SettingsStore& shared();
    /// Points the store at `path` and loads it (memory is replaced by what it holds).
    void open(std::string path);
    /// Forgets everything, releases the lock and detaches (flush then does nothing).
    void reset();
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] NotSaving notSaving() const { return notSaving_; }
    [[nodiscard]] bool saving() const { return notSaving_ == NotSaving::No; }

    [[nodiscard]] int getInt(const std::string& key, int fallback) const;
    void setInt(const std::string& key, int value);
    /// Empty when absent.
    [[nodiscard]] std::vector<unsigned char> getBytes(const std::string& key) const;
    void setBytes(const std::string& key, std::vector<unsigned char> value);
    /// The same, copied into the value's own storage: a record saved at every move
    /// allocates nothing once it has been written.
    void setBytes(const std::string& key, const void* data, std::size_t size);
    /// Adds `tail` to the end of the key's value (an absent key starts empty): a value that
    /// grows a little at a time is not copied whole at each step.
    void appendBytes(const std::string& key, std::string_view tail);
    /// Writes the store durably; false when memory did not reach the file (a log line
    /// says why, unless the store is not saving, which `open` logged once).
    [[nodiscard]] bool flush();
    /// Flushes since `open` that returned false.
    [[nodiscard]] int failedFlushes() const { return failedFlushes_; }
    /// The last flush returned false (and none has succeeded since).
    [[nodiscard]] bool failing() const { return failing_; }
    /// Why the last failed flush failed (None once one succeeds).
    [[nodiscard]] SaveFailure lastFailure() const { return lastFailure_; }

    [[nodiscard]] const SettingsInts& ints() const { return ints_; }
    [[nodiscard]] const SettingsBlobs& blobs() const { return blobs_; }

    /// Replaces memory with the content of `text`; false when it is not a whole store
    /// (memory is then empty). For the reader's tests and fuzzing.
    bool parse(std::string_view text);
    [[nodiscard]] std::string serialise() const;

private:
    void load(const std::string& file);
    bool fillFromBackup(const std::string& why);
    void setAside(const char* what, const std::string& why, std::string bytes);
    bool lockForWriting();
    bool writeRescue(const std::string& text, settings_files::Replacement& done);
    bool failed(SaveFailure why);

    std::string path_;
    std::string file_;  ///< the path with its links followed: what is read and replaced
    NotSaving notSaving_ = NotSaving::No;
    SettingsInts ints_;
    SettingsBlobs blobs_;
    int failedFlushes_ = 0;
    bool failing_ = false;
    SaveFailure lastFailure_ = SaveFailure::None;
    bool backupWarned_ = false;
    // What the store last read or wrote at `file_`: anything else there is not overwritten.
    struct Known;
    std::unique_ptr<Known> known_;
    // A damaged, flawed or oversized file waits here until the store's text replaced it.
    struct Rescue;
    std::unique_ptr<Rescue> rescue_;
    std::unique_ptr<settings_files::FileLock> lock_;
};

}  // namespace engine
