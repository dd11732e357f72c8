#include "settings_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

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

FileIdentity identityOf(const struct stat& info) {
    return {true, info.st_dev, info.st_ino, info.st_size};
}

std::string kindOf(mode_t mode) {
    if (S_ISREG(mode)) return {};
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "a device";
}

/// A file system that cannot change modes or owners (FAT through FUSE) still keeps saves.
bool unsupportedOnThisFileSystem(int error) {
    return error == ENOSYS || error == EPERM || error == ENOTSUP || error == EOPNOTSUPP;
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

FileIdentity identify(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return {};
    return identityOf(info);
}

std::string irregularKind(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return {};
    return kindOf(info.st_mode);
}

FileRead readCapped(const std::string& path, std::size_t cap) {
    FileRead result;
    // Non-blocking: opening a FIFO would otherwise wait for a writer for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        result.status = errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
        result.error = errno == ELOOP ? "a symbolic link that leads nowhere, or a loop of them" : lastError();
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        result.status = ReadStatus::Failed;
        result.error = lastError();
        ::close(fd);
        return result;
    }
    result.identity = identityOf(info);
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        result.status = ReadStatus::NotAFile;
        result.error = kindOf(info.st_mode);
        return result;
    }
    if (static_cast<unsigned long long>(info.st_size) > cap) {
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
    // A link is not followed (a dangling one would create its target), a FIFO not waited on.
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        const bool noFolder = errno == ENOENT;
        error = errno == ELOOP ? "it is a symbolic link" : lastError();
        return noFolder ? Result::NoFolder : Result::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "it is " + kindOf(info.st_mode) + ", not a file";
        ::close(fd);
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

namespace {

/// One kept file: its name's time and number, so "-10" sorts after "-9".
struct AsideFile {
    std::string name;
    std::string stamp;
    int number = 1;
    long long size = 0;
};

bool newerThan(const AsideFile& a, const AsideFile& b) {
    return a.stamp != b.stamp ? a.stamp > b.stamp : a.number > b.number;
}

/// Every "<base>.<kind>-STAMP[-N]" beside `path`, for the kinds the store keeps.
std::vector<AsideFile> asideFiles(const std::string& path, const std::string& kind) {
    std::vector<AsideFile> found;
    const std::string dir = directoryOf(path);
    const std::string prefix = baseNameOf(path) + "." + kind + "-";
    DIR* listing = ::opendir(dir.c_str());
    if (listing == nullptr) return found;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        if (name.rfind(prefix, 0) != 0) continue;
        struct stat info {};
        if (::lstat((dir + "/" + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        AsideFile file{name, name.substr(prefix.size()), 1, info.st_size};
        const std::size_t dash = file.stamp.find('-');
        if (dash != std::string::npos) {
            file.number = std::atoi(file.stamp.c_str() + dash + 1);
            file.stamp.resize(dash);
        }
        found.push_back(file);
    }
    ::closedir(listing);
    std::sort(found.begin(), found.end(), newerThan);
    return found;
}

/// The newest few of each kind stay, and the newest overall whatever its size; older ones
/// go once the kept files pass the total.
void pruneAside(const std::string& path) {
    const std::string dir = directoryOf(path);
    std::vector<AsideFile> kept;
    for (const char* kind : {"corrupt", "flawed", "oversized"}) {
        std::vector<AsideFile> files = asideFiles(path, kind);
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (i < static_cast<std::size_t>(kAsidePerKind))
                kept.push_back(files[i]);
            else
                ::unlink((dir + "/" + files[i].name).c_str());
        }
    }
    std::sort(kept.begin(), kept.end(), newerThan);
    long long total = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        total += kept[i].size;
        if (i > 0 && total > kAsideTotalBytes) ::unlink((dir + "/" + kept[i].name).c_str());
    }
}

bool writeCopy(const std::string& to, const std::string& bytes, std::string& error) {
    const int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = lastError();
        return false;
    }
    const bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (!ok) error = lastError();
    if (::close(fd) != 0 && ok) {
        error = lastError();
        ::unlink(to.c_str());
        return false;
    }
    if (!ok) ::unlink(to.c_str());
    return ok;
}

}  // namespace

std::string keepAside(const std::string& path, const char* what, const std::string* bytes, bool& renamed,
                      std::string& error) {
    renamed = false;
    const std::string stem = path + "." + what + "-" + utcStamp();
    std::string aside = stem;
    bool kept = false;
    for (int n = 2; n < 1000; ++n) {
        // link and the exclusive create never replace a name already taken.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            kept = true;
            break;
        }
        if (errno == EEXIST) {
            aside = stem + "-" + std::to_string(n);
            continue;
        }
        if (!unsupportedOnThisFileSystem(errno) && errno != EMLINK) {
            error = lastError();
            return {};
        }
        // No hard links here: the bytes themselves, or the file under its new name.
        if (bytes != nullptr) {
            if (writeCopy(aside, *bytes, error)) {
                kept = true;
                break;
            }
            if (errno == EEXIST) {
                aside = stem + "-" + std::to_string(n);
                continue;
            }
            return {};
        }
        if (::access(aside.c_str(), F_OK) == 0) {
            aside = stem + "-" + std::to_string(n);
            continue;
        }
        if (::rename(path.c_str(), aside.c_str()) != 0) {
            error = lastError();
            return {};
        }
        renamed = true;
        kept = true;
        break;
    }
    if (!kept) {
        error = "every name for it is taken";
        return {};
    }
    if (!syncDirectory(directoryOf(path), error)) return {};
    pruneAside(path);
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
        result.errorNumber = errno;
        result.error = step + ": " + lastError();
        ::unlink(temp.c_str());
        return result;
    };
    struct stat current {};
    const bool exists = ::stat(path.c_str(), &current) == 0;

    const mode_t mode = exists ? current.st_mode & 07777 : 0644;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
    if (fd < 0) {
        result.errorNumber = errno;
        result.error = "open " + temp + ": " + lastError();
        return result;
    }
    // Mode and owner before any byte: the player's bytes are never readable by more people
    // than the file they replace allowed. The umask may have taken bits off, so set it again.
    bool ok = true;
    if (exists) {
        if (::fchmod(fd, mode) != 0 && !unsupportedOnThisFileSystem(errno)) ok = false;
        if (ok && (current.st_uid != ::geteuid() || current.st_gid != ::getegid()) &&
            ::fchown(fd, current.st_uid, current.st_gid) != 0 && !unsupportedOnThisFileSystem(errno))
            ok = false;
    }
    ok = ok && writeAll(fd, text) && ::fsync(fd) == 0;
    if (!ok) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return fail("write");
    }
    if (::close(fd) != 0) return fail("close");

    if (exists && !backup.empty()) {
        // The file being replaced is the last good one: it stays, under the backup's name.
        // Anything but a regular file under that name is not ours to remove.
        const std::string other = irregularKind(backup);
        if (!other.empty()) {
            result.backupKept = false;
        } else {
            if (::unlink(backup.c_str()) != 0 && errno != ENOENT) result.backupKept = false;
            if (result.backupKept && ::link(path.c_str(), backup.c_str()) != 0) result.backupKept = false;
        }
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) return fail("rename");
    result.renamed = true;
    if (!syncDirectory(directoryOf(path), result.error)) {
        result.error = "written, but the directory could not be synced: " + result.error;
        return result;
    }
    result.written = true;
    return result;
}

}  // namespace engine::settings_files
