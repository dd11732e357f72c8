#pragma once
// The settings store's file work: following links, a size-capped read, the writer's lock,
// setting a damaged file aside, and the durable replacement that keeps a backup.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::settings_files {

/// The file a path finally names, through any chain of symbolic links (relative links
/// taken from the link's own directory). A path that is no link comes back as it is.
[[nodiscard]] std::string followLinks(std::string path);
[[nodiscard]] std::string directoryOf(const std::string& path);

enum class ReadStatus { Ok, Missing, Failed, TooLarge };

struct FileRead {
    ReadStatus status = ReadStatus::Missing;
    std::string text;
    std::string error;  ///< why it failed
};

/// Reads a whole file, unless it is larger than `cap` bytes (then nothing is read).
[[nodiscard]] FileRead readCapped(const std::string& path, std::size_t cap);

/// An exclusive advisory lock (flock) on a lock file, held until released or destroyed.
/// Locks of one process also exclude each other, so two stores never write one file.
class FileLock {
public:
    enum class Result { Held, InUse, Failed };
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

/// Renames `path` to "<path>.<what>-YYYYMMDDTHHMMSS" (UTC; "-2", "-3"... when taken) and
/// syncs the directory. The new name, or empty (and `error`) when it could not.
[[nodiscard]] std::string moveAside(const std::string& path, const char* what, std::string& error);

/// Deletes temporary files a killed writer left beside `path`. Only the lock holder may.
void removeStaleTemporaries(const std::string& path);

struct Replacement {
    bool written = false;
    bool backupKept = true;  ///< false when the old file could not be kept as `backup`
    std::string error;       ///< why it was not written
};

/// Writes `text` to a temporary file of its own, fsyncs it, keeps the current file as
/// `backup` (a hard link: no second write), renames the temporary over `path` and syncs
/// the directory. The file keeps its mode. A crash leaves the old file or the new one.
[[nodiscard]] Replacement replaceDurably(const std::string& path, const std::string& backup,
                                         std::string_view text);

}  // namespace engine::settings_files
