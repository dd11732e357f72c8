/*
 * Turns asset names into files on disk, reads them, and finds a picture's pixel size from its
 * header without decoding it. Lookups go through the search paths under the root, and their
 * results are remembered, misses included, until the root or the paths change. The size probe
 * reads a file's first byte to choose a PNG, JPEG or WebP parser, which carries on from the second
 * byte with the same reader. A parser gives no size as soon as the bytes stop matching what it
 * expects.
 */
#include "engine/assets.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
bool isFile(const fs::path& p) {
    // The error-code overload gives false for a missing or unreachable path where the other one
    // would throw.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// C's stdio rather than iostream: the page's module then carries no stream or locale code.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;
File openForReading(const std::string& path) {
    return File(std::fopen(path.c_str(), "rb"));
}
}  // namespace

// Must follow every change to the root or the paths, since both maps hold answers worked out from
// them. A file added on disk after a remembered miss is not seen until this runs.
void Assets::forget() {
    found_.clear();
    images_.clear();
}

void Assets::setRoot(std::string dir) {
    root_ = std::move(dir);
    forget();
}

void Assets::appendSearchPath(std::string path) {
    paths_.push_back(std::move(path));
    forget();
}

void Assets::setSearchPaths(std::vector<std::string> paths) {
    paths_ = std::move(paths);
    forget();
}

std::optional<std::string> Assets::find(const std::string& name) const {
    if (const auto it = found_.find(name); it != found_.end()) return it->second;
    // A miss is stored as an empty optional, so a name that is not there costs the disk checks
    // only once.
    return found_.emplace(name, search(name)).first->second;
}

std::optional<FoundImage> Assets::findImage(const std::string& name) const {
    if (const auto it = images_.find(name); it != images_.end()) return it->second;
    std::optional<FoundImage> image;
    if (const auto path = find(name)) {
        if (const auto size = probeImageSize(*path)) image = FoundImage{*path, *size};
    }
    return images_.emplace(name, image).first->second;
}

// An absolute name is tried only as it stands. For a root of `data`, a search path `hd` and the
// name `a.png`, the order is `data/hd/a.png`, `a.png` from the working directory, then
// `data/a.png`; the first regular file wins.
std::optional<std::string> Assets::search(const std::string& name) const {
    if (name.empty()) return std::nullopt;
    const fs::path asked(name);
    if (asked.is_absolute()) {
        if (isFile(asked)) return name;
        return std::nullopt;
    }
    const fs::path root(root_);
    for (const std::string& dir : paths_) {
        // An absolute `dir` replaces the root, as `/` on paths does. Normalising works on the text
        // alone: `data/hd/../a.png` becomes `data/a.png`.
        const fs::path candidate = (root / dir / asked).lexically_normal();
        if (isFile(candidate)) return candidate.string();
    }
    if (isFile(asked)) return name;
    const fs::path underRoot = (root / asked).lexically_normal();
    if (isFile(underRoot)) return underRoot.string();
    return std::nullopt;
}

std::optional<std::string> Assets::read(const std::string& name) const {
    const auto path = find(name);
    if (!path) return std::nullopt;
    const File in = openForReading(*path);
    if (!in) {
        logWarning("assets: cannot open '" + *path + "'");
        return std::nullopt;
    }
    std::string data;
    std::array<char, 16384> chunk{};
    for (std::size_t got = 0; (got = std::fread(chunk.data(), 1, chunk.size(), in.get())) > 0;)
        data.append(chunk.data(), got);
    // `fread` returns 0 both at the end and on an error, so this check tells a whole file from a
    // cut one; what was read before an error is dropped. An empty file gives an empty string, not
    // none.
    if (std::ferror(in.get()) != 0) {
        logWarning("assets: cannot read '" + *path + "'");
        return std::nullopt;
    }
    return data;
}

// --- image headers ------------------------------------------------------------------

namespace {

class ByteReader {
public:
    explicit ByteReader(std::FILE* in) : in_(in) {}
    bool byte(std::uint8_t& out) {
        const int c = std::fgetc(in_);
        // Compared as an int: once narrowed, EOF would look like the byte 0xFF, which starts every
        // JPEG marker.
        if (c == EOF) return false;
        out = static_cast<std::uint8_t>(c);
        return true;
    }
    bool bigEndian16(std::uint32_t& out) {
        std::uint8_t hi = 0, lo = 0;
        if (!byte(hi) || !byte(lo)) return false;
        out = (std::uint32_t{hi} << 8) | lo;
        return true;
    }
    bool bigEndian32(std::uint32_t& out) {
        std::uint32_t hi = 0, lo = 0;
        if (!bigEndian16(hi) || !bigEndian16(lo)) return false;
        out = (hi << 16) | lo;
        return true;
    }
    /// Reads past `n` bytes; false when the file ends first.
    bool skip(std::uint32_t n) {
        // Reads instead of seeking, since a seek past the end of a file can succeed and would hide
        // that the file is cut short.
        std::array<char, 4096> scratch{};
        while (n > 0) {
            const std::size_t want = std::min<std::size_t>(n, scratch.size());
            if (std::fread(scratch.data(), 1, want, in_) != want) return false;
            n -= static_cast<std::uint32_t>(want);
        }
        return true;
    }

private:
    std::FILE* in_;
};

std::optional<ImageSize> checked(std::uint32_t width, std::uint32_t height) {
    // Dimensions beyond int range would overflow later arithmetic; such a header is broken.
    constexpr std::uint32_t kMax = 1u << 24;
    // The limit itself passes, so the largest 24-bit size plus one, 16777216, is still accepted.
    if (width == 0 || height == 0 || width > kMax || height > kMax) return std::nullopt;
    return ImageSize{static_cast<int>(width), static_cast<int>(height)};
}

// PNG: the 8-byte signature, then the IHDR chunk whose data starts with width and height.
std::optional<ImageSize> pngSize(ByteReader& in) {
    // Seven bytes, as `probeImageSize` has already taken the first.
    static constexpr std::array<std::uint8_t, 7> kRest{'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (std::uint8_t expected : kRest) {
        std::uint8_t b = 0;
        if (!in.byte(b) || b != expected) return std::nullopt;
    }
    std::uint32_t length = 0, type = 0, width = 0, height = 0;
    if (!in.bigEndian32(length) || !in.bigEndian32(type)) return std::nullopt;
    if (type != 0x49484452u || length < 8) return std::nullopt;  // "IHDR"
    if (!in.bigEndian32(width) || !in.bigEndian32(height)) return std::nullopt;
    return checked(width, height);
}

bool isStartOfFrame(std::uint8_t marker) {
    // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) share the range.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// JPEG: walk the marker segments up to the first start-of-frame, which holds the size.
std::optional<ImageSize> jpegSize(ByteReader& in) {
    std::uint8_t b = 0;
    if (!in.byte(b) || b != 0xD8) return std::nullopt;
    for (;;) {
        if (!in.byte(b) || b != 0xFF) return std::nullopt;
        std::uint8_t marker = 0xFF;
        while (marker == 0xFF) {  // fill bytes may pad before a marker
            if (!in.byte(marker)) return std::nullopt;
        }
        // These markers have no length field; reading one would swallow the bytes of the next
        // marker.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no payload
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data before any frame header
        std::uint32_t length = 0;
        // The length counts its own two bytes, so a value below 2 is malformed and would make
        // `length - 2` below wrap round to a huge skip.
        if (!in.bigEndian16(length) || length < 2) return std::nullopt;
        if (isStartOfFrame(marker)) {
            std::uint8_t precision = 0;
            std::uint32_t height = 0, width = 0;
            // Seven is the length field (2), precision (1), height (2) and width (2). Height comes
            // first in the file, so it is read before width.
            if (length < 7 || !in.byte(precision) || !in.bigEndian16(height) || !in.bigEndian16(width)) {
                return std::nullopt;
            }
            return checked(width, height);
        }
        if (!in.skip(length - 2)) return std::nullopt;
    }
}

std::uint32_t littleEndian(const std::array<std::uint8_t, 4>& b, int count) {
    std::uint32_t v = 0;
    // Starts at the highest byte: 0x57, 0x02, 0x00 with a count of 3 gives 0x257, which is 599.
    // `count` may be at most 4.
    for (int i = count - 1; i >= 0; --i) v = (v << 8) | b[static_cast<std::size_t>(i)];
    return v;
}

bool fourBytes(ByteReader& in, std::array<std::uint8_t, 4>& out) {
    for (std::uint8_t& b : out) {
        if (!in.byte(b)) return false;
    }
    return true;
}

bool isTag(const std::array<std::uint8_t, 4>& b, const char* tag) {
    return b[0] == tag[0] && b[1] == tag[1] && b[2] == tag[2] && b[3] == tag[3];
}

// WebP (the web build's lossless art): "RIFF", its size, "WEBP", then a lossless "VP8L"
// chunk (14-bit sizes less one after its signature) or an extended "VP8X" one (24-bit sizes
// less one). Lossy "VP8 " art is not made, so it has no size here.
std::optional<ImageSize> webpSize(ByteReader& in) {
    std::array<std::uint8_t, 4> b{};
    std::uint8_t c = 0;
    for (char expected : {'I', 'F', 'F'}) {
        if (!in.byte(c) || c != static_cast<std::uint8_t>(expected)) return std::nullopt;
    }
    // The reads run left to right and each overwrites `b`: the RIFF size is dropped, the "WEBP"
    // tag is checked, and `b` is left holding the first chunk's tag.
    if (!fourBytes(in, b) || !fourBytes(in, b) || !isTag(b, "WEBP") || !fourBytes(in, b)) return std::nullopt;
    std::array<std::uint8_t, 4> length{};
    if (!fourBytes(in, length)) return std::nullopt;
    if (isTag(b, "VP8L")) {
        if (!in.byte(c) || c != 0x2f || !fourBytes(in, b)) return std::nullopt;
        // Width less one is in the low 14 bits and height less one in the next 14: 9814815 holds
        // 799 and 599, so the picture is 800 by 600.
        const std::uint32_t bits = littleEndian(b, 4);
        return checked((bits & 0x3fffu) + 1, ((bits >> 14) & 0x3fffu) + 1);
    }
    if (isTag(b, "VP8X")) {
        std::array<std::uint8_t, 4> w{}, h{};
        if (!fourBytes(in, b)) return std::nullopt;  // flags and reserved bits
        for (std::size_t i = 0; i < 3; ++i) {
            if (!in.byte(w[i])) return std::nullopt;
        }
        for (std::size_t i = 0; i < 3; ++i) {
            if (!in.byte(h[i])) return std::nullopt;
        }
        return checked(littleEndian(w, 3) + 1, littleEndian(h, 3) + 1);
    }
    return std::nullopt;
}

}  // namespace

std::optional<ImageSize> probeImageSize(const std::string& path) {
    const File file = openForReading(path);
    if (!file) return std::nullopt;
    ByteReader in(file.get());
    std::uint8_t first = 0;
    if (!in.byte(first)) return std::nullopt;
    if (first == 0x89) return pngSize(in);
    if (first == 0xFF) return jpegSize(in);
    if (first == 'R') return webpSize(in);
    return std::nullopt;
}

// Takes the path as it stands, without the search paths. True means only that the header gives a
// size and neither side is above the cap (a side equal to it passes); the pixel data is not looked
// at.
bool decodableImage(const std::string& path) {
    const std::optional<ImageSize> size = probeImageSize(path);
    if (!size) {
        logWarning("assets: cannot read a PNG or JPEG size from '" + path + "'; not decoded");
        return false;
    }
    if (size->width > kDecodableSideCap || size->height > kDecodableSideCap) {
        logWarning("assets: '" + path + "' declares " + std::to_string(size->width) + "x" +
                   std::to_string(size->height) + " pixels, over the " + std::to_string(kDecodableSideCap) +
                   " a side a picture may have; not decoded");
        return false;
    }
    return true;
}

}  // namespace engine
