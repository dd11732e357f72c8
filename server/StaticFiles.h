#pragma once
// The built page from one folder. A file whose name carries a content hash (a run of 8 or
// more hex digits between dots, dashes or underscores: lumo.3f9a2c1b.wasm) never changes
// under its name and is cached for a year; everything else (index.html, sw.js, the
// manifest, unhashed files) is revalidated on every load through its ETag. A `.br` or
// `.gz` sibling is sent in its place to a browser that accepts it.
//
// The folder is opened once, when the server starts: a server started as root and then run
// as an unprivileged user still reads a page below a folder that user may not enter (a
// build in root's home). Every name is resolved below that descriptor, one plain component
// at a time, and links are not followed, so no request reaches outside it.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::server {

struct StaticReply {
    int status = 200;
    std::string body;
    std::string contentType;
    std::vector<std::pair<std::string, std::string>> headers;
};

[[nodiscard]] bool nameCarriesHash(std::string_view fileName);

class StaticFiles {
public:
    /// Throws std::system_error when `root` cannot be opened as a folder. Copies share it.
    explicit StaticFiles(const std::filesystem::path& root);

    /// The reply to a GET of `urlPath` (already percent-decoded); none when no file answers.
    [[nodiscard]] std::optional<StaticReply> get(std::string_view urlPath, std::string_view acceptEncoding,
                                                 std::string_view ifNoneMatch) const;

private:
    struct Folder;
    std::shared_ptr<const Folder> folder_;
};

}  // namespace lumo::server
