#pragma once
// The settings store's file work: following links, a size-capped read of regular files
// only, the writer's lock, keeping a damaged file aside, and the durable replacement that
// keeps a backup.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::settings_files {

/// The file a path finally names, through any chain of symbolic links (relative links
/// taken from the link's own directory). A path that is no link comes back as it is.
[[nodiscard]] std::string followLinks(std::string path);
[[nodiscard]] std::string directoryOf(const std::string& path);

/// What a name is now, without following a link: for a file too large to read, enough to
/// tell whether it is still the one there.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
};
[[nodiscard]] FileIdentity identify(const std::string& path);

/// "a FIFO", "a directory", "a device", "a socket", "a symbolic link"; empty for a regular
/// file or nothing at all.
[[nodiscard]] std::string irregularKind(const std::string& path);

enum class ReadStatus { Ok, Missing, Failed, NotAFile, TooLarge };

struct FileRead {
    ReadStatus status = ReadStatus::Missing;
    std::string text;
    std::string error;  ///< why it failed; for NotAFile, what it is
    FileIdentity identity;
};

/// Reads a whole regular file, unless it is larger than `cap` bytes (then nothing is read).
/// It never blocks (a FIFO) and never follows a link at `path` itself.
[[nodiscard]] FileRead readCapped(const std::string& path, std::size_t cap);

/// An exclusive advisory lock (flock) on a lock file, held until released or destroyed.
/// Locks of one process also exclude each other, so two stores never write one file.
class FileLock {
public:
    enum class Result {
        Held,
        InUse,
        NoFolder,  ///< the folder does not exist (yet)
        Failed,    ///< it cannot be opened or locked, or is no regular file
    };
    FileLock() = default;
    ~FileLock() { release(); }
    FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    Result acquire(const std::string& lockPath, std::string& error);
    void release();
    [[nodiscard]] bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

/// Keeps what `path` holds under "<path>.<what>-YYYYMMDDTHHMMSS" (UTC; "-2", "-3"... when
/// taken), leaving `path` in place: a hard link, or where the file system has none, a
/// synced copy of `bytes` (when `bytes` is null, `path` is renamed instead). Syncs the
/// directory, then deletes the oldest kept files beyond the limits (docs/formats.md). The
/// new name, or empty (and `error`) when it could not. `renamed` says `path` is gone.
[[nodiscard]] std::string keepAside(const std::string& path, const char* what, const std::string* bytes,
                                    bool& renamed, std::string& error);

/// How many files of one kind `keepAside` leaves, and the most bytes they may hold in all.
inline constexpr int kAsidePerKind = 3;
inline constexpr long long kAsideTotalBytes = 4LL << 20;

/// Deletes temporary files a killed writer left beside `path`. Only the lock holder may.
void removeStaleTemporaries(const std::string& path);

struct Replacement {
    bool written = false;
    bool backupKept = true;  ///< false when the old file could not be kept as `backup`
    std::string error;       ///< why it was not written
    int errorNumber = 0;     ///< errno of the step that failed
    bool renamed = false;    ///< the text is at `path` (even when `written` is false: no folder sync)
};

/// Writes `text` to a temporary file of its own, fsyncs it, keeps the current file as
/// `backup` (a hard link: no second write; none when `backup` is empty), renames the
/// temporary over `path` and syncs the directory. The new file has the old one's mode and
/// owner from its creation on. A crash leaves the old file or the new one.
[[nodiscard]] Replacement replaceDurably(const std::string& path, const std::string& backup,
                                         std::string_view text);

}  // namespace engine::settings_files
