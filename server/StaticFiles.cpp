#include "StaticFiles.h"

#include <algorithm>
#include <fstream>
#include <sstream>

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
        if (ext == e) return type;
    }
    return "application/octet-stream";
}

bool accepts(std::string_view acceptEncoding, std::string_view coding) {
    std::size_t from = 0;
    while (from <= acceptEncoding.size()) {
        const std::size_t comma = acceptEncoding.find(',', from);
        std::string_view item = acceptEncoding.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
        const std::size_t semicolon = item.find(';');
        std::string_view params = semicolon == std::string_view::npos ? std::string_view() : item.substr(semicolon + 1);
        item = item.substr(0, semicolon);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        const bool refused = params.find("q=0") != std::string_view::npos && params.find("q=0.") == std::string_view::npos;
        if (item == coding && !refused) return true;
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
    return false;
}

std::optional<std::string> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    content << in.rdbuf();
    return std::move(content).str();
}

bool isHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

}  // namespace

bool nameCarriesHash(std::string_view name) {
    std::size_t run = 0;
    bool delimitedBefore = false;
    for (std::size_t i = 0; i <= name.size(); ++i) {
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

StaticFiles::StaticFiles(std::filesystem::path root) : root_(std::filesystem::weakly_canonical(std::move(root))) {}

std::optional<StaticReply> StaticFiles::get(std::string_view urlPath, std::string_view acceptEncoding,
                                            std::string_view ifNoneMatch) const {
    if (urlPath.empty() || urlPath.front() != '/') return std::nullopt;
    std::string relative(urlPath.substr(1));
    if (relative.empty() || relative.back() == '/') relative += "index.html";
    // Only plain names below the root: no "..", no hidden files, no backslashes or NULs.
    const std::filesystem::path rel(relative);
    for (const auto& part : rel) {
        const std::string p = part.string();
        if (p.empty() || p.front() == '.' || p.find('\\') != std::string::npos || p.find('\0') != std::string::npos)
            return std::nullopt;
    }
    const std::filesystem::path file = root_ / rel;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    const std::filesystem::path canonical = std::filesystem::canonical(file, ec);
    if (ec) return std::nullopt;
    const auto [rootEnd, fileIt] = std::mismatch(root_.begin(), root_.end(), canonical.begin(), canonical.end());
    if (rootEnd != root_.end()) return std::nullopt;  // a link out of the folder

    StaticReply reply;
    reply.contentType = contentTypeOf(file);
    std::filesystem::path chosen = file;
    std::string coding;
    for (const auto& [name, suffix] : {std::pair{"br", ".br"}, std::pair{"gzip", ".gz"}}) {
        std::filesystem::path sibling = file;
        sibling += suffix;
        if (accepts(acceptEncoding, name) && std::filesystem::is_regular_file(sibling, ec)) {
            chosen = sibling;
            coding = name;
            break;
        }
    }
    const auto size = std::filesystem::file_size(chosen, ec);
    const auto modified = std::filesystem::last_write_time(chosen, ec).time_since_epoch().count();
    const std::string etag = "\"" + std::to_string(size) + "-" + std::to_string(modified) + (coding.empty() ? "" : "-" + coding) + "\"";
    reply.headers.emplace_back("ETag", etag);
    reply.headers.emplace_back("Vary", "Accept-Encoding");
    reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
    reply.headers.emplace_back("Cache-Control", nameCarriesHash(file.filename().string())
                                                    ? "public, max-age=31536000, immutable"
                                                    : "no-cache");
    if (!coding.empty()) reply.headers.emplace_back("Content-Encoding", coding);
    if (!ifNoneMatch.empty() && ifNoneMatch.find(etag) != std::string_view::npos) {
        reply.status = 304;
        return reply;
    }
    std::optional<std::string> body = readFile(chosen);
    if (!body) return std::nullopt;
    reply.body = std::move(*body);
    return reply;
}

}  // namespace lumo::server
