#pragma once
// The built page from one folder. A file whose name carries a content hash (a run of 8 or
// more hex digits between dots, dashes or underscores: lumo.3f9a2c1b.wasm) never changes
// under its name and is cached for a year; everything else (index.html, sw.js, the
// manifest, unhashed files) is revalidated on every load through its ETag. A `.br` or
// `.gz` sibling is sent in its place to a browser that accepts it.
#include <filesystem>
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
    explicit StaticFiles(std::filesystem::path root);

    /// The reply to a GET of `urlPath` (already percent-decoded); none when no file answers.
    [[nodiscard]] std::optional<StaticReply> get(std::string_view urlPath, std::string_view acceptEncoding,
                                                 std::string_view ifNoneMatch) const;

private:
    std::filesystem::path root_;
};

}  // namespace lumo::server
