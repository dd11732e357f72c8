/*
 * Answers a URL path with a file's content and its caching headers. get() checks the path's parts,
 * opens the file component by component from a folder descriptor held since construction, and
 * prefers a precompressed sibling when the client accepts its coding. The tag built from size,
 * time and coding then decides between a 304 without a body and a full read. Whatever cannot be
 * served comes back as no reply, which leaves the answer to the caller.
 */
#include "StaticFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace lumo::server {
namespace {

std::string contentTypeOf(const std::filesystem::path& file) {
    const std::string ext = file.extension().string();
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},  {".js", "text/javascript; charset=utf-8"},
        {".cjs", "text/javascript; charset=utf-8"}, {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},    {".json", "application/json"},
        {".webmanifest", "application/manifest+json"}, {".wasm", "application/wasm"},
        {".data", "application/octet-stream"},  {".png", "image/png"},
        {".svg", "image/svg+xml"},              {".ico", "image/x-icon"},
        {".woff2", "font/woff2"},               {".mp3", "audio/mpeg"},
        {".txt", "text/plain; charset=utf-8"},
    };
    for (const auto& [e, type] : kTypes) {
        // The match is exact, dot and letter case included, so .HTML gets the general type at the
        // end. get() passes the requested name, not the compressed sibling's, so app.js.br is
        // still sent as JavaScript.
        if (ext == e) return type;
    }
    return "application/octet-stream";
}

bool accepts(std::string_view acceptEncoding, std::string_view coding) {
    std::size_t from = 0;
    // The bound includes the size itself: after a trailing comma the search starts right at the
    // end, where substr still yields an empty item.
    while (from <= acceptEncoding.size()) {
        const std::size_t comma = acceptEncoding.find(',', from);
        std::string_view item = acceptEncoding.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
        const std::size_t semicolon = item.find(';');
        std::string_view params = semicolon == std::string_view::npos ? std::string_view() : item.substr(semicolon + 1);
        item = item.substr(0, semicolon);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        // For "gzip;q=0, br" gzip is refused and br accepted; "gzip;q=0.5" counts as accepted.
        // Apart from this refusal the weights are not compared.
        const bool refused = params.find("q=0") != std::string_view::npos && params.find("q=0.") == std::string_view::npos;
        if (item == coding && !refused) return true;
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
    return false;
}

/// Closes a descriptor when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same number twice, the second time perhaps after it was given to
    // another file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int get() const { return fd_; }

private:
    int fd_;
};

/// A regular file below `rootFd`, by plain components; no link is followed on the way.
int openBelow(int rootFd, const std::filesystem::path& relative) {
    int dir = rootFd;
    std::optional<Descriptor> held;
    // Needs a path of at least one component; get() ensures it by adding index.html to an empty
    // one.
    const auto last = std::prev(relative.end());
    for (auto it = relative.begin(); it != relative.end(); ++it) {
        const bool isLast = it == last;
        // O_NONBLOCK keeps the open from hanging on a named pipe. Whether the last component is a
        // regular file is not tested here; get() does that with fstat.
        const int flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (isLast ? 0 : O_DIRECTORY);
        const int fd = ::openat(dir, it->c_str(), flags);
        if (fd < 0) return -1;
        if (isLast) return fd;
        // Closes the directory before this one, which openat has finished with, and holds the new
        // one for the next round. The root descriptor is never put in here, so it stays open for
        // later requests.
        held.emplace(fd);
        dir = held->get();
    }
    return -1;
}

std::optional<std::string> readAll(int fd, off_t size) {
    std::string content(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::pread(fd, content.data() + done, content.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        // A result of 0 means the file became shorter than the size taken earlier; no content is
        // returned then instead of a padded one. An empty file skips the loop and gives an empty
        // string.
        if (n <= 0) return std::nullopt;
        done += static_cast<std::size_t>(n);
    }
    return content;
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

// Looks for at least eight hex digits in a row with a dot, dash or underscore on both sides. In
// app.3f9a1c2e.js the second dot ends a run of 8 and the answer is true; deadbeef.js fails for
// want of a delimiter in front.
bool nameCarriesHash(std::string_view name) {
    std::size_t run = 0;
    bool delimitedBefore = false;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        // The dot past the end only closes the last run; the i < name.size() test below keeps a
        // run at the very end from counting.
        const char c = i < name.size() ? name[i] : '.';
        if (isHex(c)) {
            ++run;
            continue;
        }
        const bool delimiter = c == '.' || c == '-' || c == '_';
        if (delimiter && delimitedBefore && run >= 8 && i < name.size()) return true;
        delimitedBefore = delimiter;
        run = 0;
    }
    return false;
}

struct StaticFiles::Folder {
    explicit Folder(const std::filesystem::path& root) : fd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    Descriptor fd;
};

StaticFiles::StaticFiles(const std::filesystem::path& root) : folder_(std::make_shared<const Folder>(root)) {
    // Folder stores a failed open as a negative descriptor, so the check happens here and a
    // constructed object does have an open folder.
    if (folder_->fd.get() < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + root.string());
}

std::optional<StaticReply> StaticFiles::get(std::string_view urlPath, std::string_view acceptEncoding,
                                            std::string_view ifNoneMatch) const {
    if (urlPath.empty() || urlPath.front() != '/') return std::nullopt;
    std::string relative(urlPath.substr(1));
    // "/" becomes index.html and "/docs/" becomes docs/index.html.
    if (relative.empty() || relative.back() == '/') relative += "index.html";
    // Only plain names below the root: no "..", no hidden files, no backslashes or NULs.
    const std::filesystem::path rel(relative);
    for (const auto& part : rel) {
        const std::string p = part.string();
        // The test for a leading dot covers "." and ".." too. openat takes a C string, so a name
        // with a NUL would be cut there and differ from the one checked.
        if (p.empty() || p.front() == '.' || p.find('\\') != std::string::npos || p.find('\0') != std::string::npos)
            return std::nullopt;
    }
    const Descriptor file(openBelow(folder_->fd.get(), rel));
    struct stat fileStatus {};
    // The status comes from the open descriptor, not the path, so it describes the file that is
    // read later. The plain file has to exist even when a compressed sibling would be sent.
    if (file.get() < 0 || ::fstat(file.get(), &fileStatus) != 0 || !S_ISREG(fileStatus.st_mode)) return std::nullopt;

    StaticReply reply;
    reply.contentType = contentTypeOf(rel);
    // Declared outside the loop because chosen and chosenFd may point to the sibling until the
    // body is read.
    std::optional<Descriptor> siblingFile;
    const struct stat* chosen = &fileStatus;
    int chosenFd = file.get();
    struct stat siblingStatus {};
    std::string coding;
    // The order here sets the preference: br wins over gzip when both are accepted and present,
    // whatever their order in the header.
    for (const auto& [name, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
        if (!accepts(acceptEncoding, name)) continue;
        std::filesystem::path sibling = rel;
        sibling += suffix;
        siblingFile.emplace(openBelow(folder_->fd.get(), sibling));
        if (siblingFile->get() >= 0 && ::fstat(siblingFile->get(), &siblingStatus) == 0 &&
            S_ISREG(siblingStatus.st_mode)) {
            chosen = &siblingStatus;
            chosenFd = siblingFile->get();
            coding = name;
            break;
        }
    }
    const auto size = chosen->st_size;
    const auto modified = chosen->st_mtim.tv_sec * 1000000000LL + chosen->st_mtim.tv_nsec;
    // A br sibling of 1200 bytes changed at 5 seconds and 7 nanoseconds gives
    // "1200-5000000007-br". The coding is included because the compressed and plain bodies are
    // different content under one URL.
    const std::string etag = "\"" + std::to_string(size) + "-" + std::to_string(modified) + (coding.empty() ? "" : "-" + coding) + "\"";
    reply.headers.emplace_back("ETag", etag);
    reply.headers.emplace_back("Vary", "Accept-Encoding");
    reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
    // A name with a hash may be cached for a year without asking, so changed content needs a new
    // name. For other names, no-cache lets a client store the file but makes it check the tag each
    // time.
    reply.headers.emplace_back("Cache-Control", nameCarriesHash(rel.filename().string())
                                                    ? "public, max-age=31536000, immutable"
                                                    : "no-cache");
    if (!coding.empty()) reply.headers.emplace_back("Content-Encoding", coding);
    // The header may list several tags, so the tag is searched for within it. Its quotes take part
    // in the search, which keeps 200-5 from matching inside 1200-5. The file is not read on this
    // path.
    if (!ifNoneMatch.empty() && ifNoneMatch.find(etag) != std::string_view::npos) {
        reply.status = 304;
        return reply;
    }
    std::optional<std::string> body = readAll(chosenFd, chosen->st_size);
    if (!body) return std::nullopt;
    reply.body = std::move(*body);
    return reply;
}

}  // namespace lumo::server
