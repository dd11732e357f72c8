#pragma once
// The key-value settings store: integers and binary values in one file.
//
// Writes change memory only; `flush` makes them durable: the whole store goes to a
// temporary file of its own, fsync'ed, renamed over the file and the directory fsync'ed,
// so a crash at any instant leaves either the old file or the new one. The file replaced
// stays beside it as "<path>.bak".
//
// A file the store could not read is never overwritten. Only a missing file starts empty
// without a word. A damaged file is renamed aside ("<path>.corrupt-<UTC time>") and what is
// whole in it is kept, filled in from the backup; a file with harmless flaws only (CRLF, no
// final newline) is read whole and set aside too, and so is one too large to be ours. A
// file that cannot be read, or that a newer build wrote, is left alone: the store plays on
// in memory and saves nothing (`saving()` is false). So is a file another store holds: one
// writer at a time, through an exclusive lock on "<path>.lock" held from `open` to `reset`.
// A symbolic link is followed; its target is what gets replaced.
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
}

/// Why a store does not save to its file.
enum class NotSaving {
    No,              ///< it saves
    InUse,           ///< another game holds the file's lock
    Unreadable,      ///< the file exists but cannot be read
    Newer,           ///< a newer build wrote the file
    CannotSetAside,  ///< it is damaged and could not be renamed aside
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
    /// Writes the store durably; false when memory did not reach the file (a log line
    /// says why, unless the store is not saving, which `open` logged once).
    [[nodiscard]] bool flush();
    /// Flushes since `open` that returned false.
    [[nodiscard]] int failedFlushes() const { return failedFlushes_; }
    /// The last flush returned false (and none has succeeded since).
    [[nodiscard]] bool failing() const { return failing_; }

    [[nodiscard]] const SettingsInts& ints() const { return ints_; }
    [[nodiscard]] const SettingsBlobs& blobs() const { return blobs_; }

    /// Replaces memory with the content of `text`; false when it is not a whole store
    /// (memory is then empty). For the reader's tests and fuzzing.
    bool parse(std::string_view text);
    [[nodiscard]] std::string serialise() const;

private:
    void load(const std::string& file);
    bool fillFromBackup(const std::string& why);
    void setAside(const char* what, const std::string& why);
    bool failed();

    std::string path_;
    std::string file_;  ///< the path with its links followed: what is read and replaced
    NotSaving notSaving_ = NotSaving::No;
    SettingsInts ints_;
    SettingsBlobs blobs_;
    int failedFlushes_ = 0;
    bool failing_ = false;
    bool backupWarned_ = false;
    std::unique_ptr<settings_files::FileLock> lock_;
};

}  // namespace engine
