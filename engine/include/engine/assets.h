#pragma once
// Resource search paths. Names are looked up in each search path in order, relative to
// the root directory; an absolute name or one found as given is used as it is.
//
// Assets do not change while the game runs, so lookups are remembered until the root or
// the search paths change: a drop creates a dozen sprites, and asking the file system each
// time would cost more than the rules of the move.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

/// Pixel size of a PNG or JPEG file read from its header; none when unreadable.
struct ImageSize {
    int width = 0;
    int height = 0;
};
std::optional<ImageSize> probeImageSize(const std::string& path);

/// The largest picture a host decodes: 4096 pixels a side (the game's largest is 720×1280),
/// so a header that lies costs at most 64 MB of pixels, never the 14 GB it may claim.
inline constexpr int kDecodableSideCap = 4096;
/// Whether `path` may be decoded: a PNG or JPEG header that reads, within the cap. A file
/// that may not is logged with its name and its declared size.
[[nodiscard]] bool decodableImage(const std::string& path);

struct FoundImage {
    std::string path;
    ImageSize size;
};

class Assets {
public:
    /// The current context's assets (engine/context.h).
    static Assets& shared();

    /// Directory that relative search paths start from (the host sets it; default ".").
    void setRoot(std::string dir);
    [[nodiscard]] const std::string& root() const { return root_; }
    void appendSearchPath(std::string path);
    void setSearchPaths(std::vector<std::string> paths);
    [[nodiscard]] const std::vector<std::string>& searchPaths() const { return paths_; }

    /// The full path of the first match, or none.
    [[nodiscard]] std::optional<std::string> find(const std::string& name) const;
    /// The image file's path and pixel size, or none when it is missing or unreadable.
    [[nodiscard]] std::optional<FoundImage> findImage(const std::string& name) const;
    /// The whole file, or none when it is missing or unreadable.
    [[nodiscard]] std::optional<std::string> read(const std::string& name) const;

private:
    [[nodiscard]] std::optional<std::string> search(const std::string& name) const;
    void forget();

    std::string root_ = ".";
    std::vector<std::string> paths_;
    mutable std::unordered_map<std::string, std::optional<std::string>> found_;
    mutable std::unordered_map<std::string, std::optional<FoundImage>> images_;
};

}  // namespace engine
