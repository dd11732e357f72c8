#include "settings_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace engine::settings_files {
namespace {

constexpr int kMaxLinks = 40;  // as the kernel's own limit on a chain of links
constexpr const char* kTemporaryInfix = ".tmp";

std::string lastError() {
    return std::strerror(errno);
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool syncDirectory(const std::string& dir, std::string& error) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = lastError();
        return false;
    }
    // Some file systems cannot sync a directory; the rename is then as durable as they allow.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    if (!ok) error = lastError();
    ::close(fd);
    return ok;
}

std::string baseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// A name no other writer, in this process or another, is using.
std::string uniqueTemporaryName(const std::string& path) {
    static unsigned long counter = 0;
    return path + kTemporaryInfix + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &utc);
    return text;
}

}  // namespace

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string followLinks(std::string path) {
    for (int i = 0; i < kMaxLinks; ++i) {
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), target, sizeof target);
        if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) return path;
        std::string next(target, static_cast<std::size_t>(n));
        if (next.front() != '/') next = directoryOf(path) + "/" + next;
        path = std::move(next);
    }
    return path;  // a loop: opening it fails, which reads as unreadable
}

FileRead readCapped(const std::string& path, std::size_t cap) {
    FileRead result;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
        result.error = lastError();
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && static_cast<unsigned long long>(info.st_size) > cap) {
        ::close(fd);
        result.status = ReadStatus::TooLarge;
        return result;
    }
    result.status = ReadStatus::Ok;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            result.text.append(buffer, static_cast<std::size_t>(n));
            if (result.text.size() > cap) {
                result.status = ReadStatus::TooLarge;  // grew while being read
                result.text.clear();
                break;
            }
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            result.status = ReadStatus::Failed;
            result.error = lastError();
            result.text.clear();
            break;
        }
    }
    ::close(fd);
    return result;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileLock::Result FileLock::acquire(const std::string& lockPath, std::string& error) {
    release();
    // Read-only is enough for flock, and works on a lock file another user made.
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = lastError();
        return Result::Failed;
    }
    int rc = 0;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc != 0) {
        const bool inUse = errno == EWOULDBLOCK;
        error = lastError();
        ::close(fd);
        return inUse ? Result::InUse : Result::Failed;
    }
    fd_ = fd;
    return Result::Held;
}

void FileLock::release() {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the last descriptor drops the lock
    fd_ = -1;
}

std::string moveAside(const std::string& path, const char* what, std::string& error) {
    const std::string stem = path + "." + what + "-" + utcStamp();
    std::string aside = stem;
    for (int n = 2; ::access(aside.c_str(), F_OK) == 0; ++n) aside = stem + "-" + std::to_string(n);
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        error = lastError();
        return {};
    }
    if (!syncDirectory(directoryOf(path), error)) return {};
    return aside;
}

void removeStaleTemporaries(const std::string& path) {
    const std::string dir = directoryOf(path);
    const std::string prefix = baseNameOf(path) + kTemporaryInfix;
    DIR* listing = ::opendir(dir.c_str());
    if (listing == nullptr) return;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        // "<name>.tmp" from earlier builds, "<name>.tmp-PID-N" from this one.
        if (name == prefix || name.rfind(prefix + "-", 0) == 0) ::unlink((dir + "/" + name).c_str());
    }
    ::closedir(listing);
}

Replacement replaceDurably(const std::string& path, const std::string& backup, std::string_view text) {
    Replacement result;
    const std::string temp = uniqueTemporaryName(path);
    auto fail = [&](const std::string& step) {
        result.error = step + ": " + lastError();
        ::unlink(temp.c_str());
        return result;
    };
    struct stat current {};
    const bool exists = ::stat(path.c_str(), &current) == 0;

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        result.error = "open " + temp + ": " + lastError();
        return result;
    }
    const bool ok =
        writeAll(fd, text) && (!exists || ::fchmod(fd, current.st_mode & 07777) == 0) && ::fsync(fd) == 0;
    if (!ok) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return fail("write");
    }
    if (::close(fd) != 0) return fail("close");

    if (exists) {
        // The file being replaced is the last good one: it stays, under the backup's name.
        if (::unlink(backup.c_str()) != 0 && errno != ENOENT) result.backupKept = false;
        if (result.backupKept && ::link(path.c_str(), backup.c_str()) != 0) result.backupKept = false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename");
    if (!syncDirectory(directoryOf(path), result.error)) {
        result.error = "written, but the directory could not be synced: " + result.error;
        return result;
    }
    result.written = true;
    return result;
}

}  // namespace engine::settings_files
