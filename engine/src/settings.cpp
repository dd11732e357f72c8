#include "engine/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "engine/hex.h"
#include "engine/log.h"

namespace engine {

namespace {

constexpr std::string_view kHeader = "lumo-settings 1";
constexpr std::string_view kChecksumPrefix = "checksum ";
constexpr char kHexDigits[] = "0123456789abcdef";

constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1U) : c >> 1U;
        table[i] = c;
    }
    return table;
}
constexpr auto kCrcTable = makeCrcTable();

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFU;
    for (char ch : bytes) c = kCrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFFU] ^ (c >> 8U);
    return c ^ 0xFFFFFFFFU;
}

bool isPlainKeyByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-';
}

void appendKey(std::string& out, const std::string& key) {
    for (char ch : key) {
        const auto c = static_cast<unsigned char>(ch);
        if (isPlainKeyByte(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back("0123456789ABCDEF"[c >> 4U]);
            out.push_back("0123456789ABCDEF"[c & 0xFU]);
        }
    }
}

std::optional<std::string> decodeKey(std::string_view text) {
    std::string key;
    key.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (isPlainKeyByte(c)) {
            key.push_back(text[i]);
            continue;
        }
        if (c != '%' || text.size() - i < 3) return std::nullopt;
        const int hi = hexDigitValue(text[i + 1]);
        const int lo = hexDigitValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        key.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return key;
}

std::optional<int> decodeInt(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

enum class Damage { None, Truncated, Corrupt };

struct ParseOutcome {
    Damage damage = Damage::None;
    std::string reason;
};

ParseOutcome corrupt(std::string reason) {
    return {Damage::Corrupt, std::move(reason)};
}

/// Splits "a b c" into exactly three fields; fields may be empty (an empty key or value).
bool splitThree(std::string_view line, std::array<std::string_view, 3>& fields) {
    const std::size_t first = line.find(' ');
    if (first == std::string_view::npos) return false;
    const std::size_t second = line.find(' ', first + 1);
    if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos)
        return false;
    fields = {line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)};
    return true;
}

ParseOutcome parseStore(std::string_view text, std::map<std::string, int>& ints,
                        std::map<std::string, std::vector<unsigned char>>& blobs) {
    // The checksum line comes last, so a file cut short anywhere loses it.
    if (text.empty() || text.back() != '\n') return {Damage::Truncated, "no final line"};
    const std::size_t lastNewline = text.rfind('\n', text.size() - 2);
    const std::size_t lastStart = lastNewline == std::string_view::npos ? 0 : lastNewline + 1;
    const std::string_view lastLine = text.substr(lastStart, text.size() - 1 - lastStart);
    if (lastLine.substr(0, kChecksumPrefix.size()) != kChecksumPrefix)
        return {Damage::Truncated, "no checksum line"};

    const std::string_view digits = lastLine.substr(kChecksumPrefix.size());
    if (digits.size() != 8) return corrupt("malformed checksum line");
    std::uint32_t stored = 0;
    for (char c : digits) {
        const int v = hexDigitValue(c);
        if (v < 0) return corrupt("malformed checksum line");
        stored = stored * 16U + static_cast<std::uint32_t>(v);
    }
    const std::string_view body = text.substr(0, lastStart);
    if (crc32(body) != stored) return corrupt("checksum mismatch");

    std::size_t pos = 0;
    bool headerSeen = false;
    int lineNumber = 0;
    while (pos < body.size()) {
        const std::size_t end = body.find('\n', pos);  // body ends with '\n', so never npos
        const std::string_view line = body.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        const std::string where = "line " + std::to_string(lineNumber);
        if (!headerSeen) {
            if (line != kHeader) return corrupt("unknown header");
            headerSeen = true;
            continue;
        }
        std::array<std::string_view, 3> fields;
        if (!splitThree(line, fields)) return corrupt(where + ": malformed");
        const auto key = decodeKey(fields[1]);
        if (!key) return corrupt(where + ": malformed key");
        if (fields[0] == "int") {
            const auto value = decodeInt(fields[2]);
            if (!value) return corrupt(where + ": not a 32-bit integer");
            if (!ints.emplace(*key, *value).second) return corrupt(where + ": duplicate key");
        } else if (fields[0] == "bytes") {
            auto value = parseHexBytes(fields[2]);
            if (!value) return corrupt(where + ": malformed hex");
            if (!blobs.emplace(*key, std::move(*value)).second) return corrupt(where + ": duplicate key");
        } else {
            return corrupt(where + ": unknown record kind");
        }
    }
    if (!headerSeen) return corrupt("no header");
    return {};
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult readWholeFile(const std::string& path, std::string& out, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = std::strerror(errno);
        return ReadResult::Failed;
    }
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            error = std::strerror(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
    }
    ::close(fd);
    return ReadResult::Ok;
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

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool syncDirectory(const std::string& dir, std::string& error) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // Some file systems cannot sync a directory; the rename is then as durable as they allow.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    if (!ok) error = std::strerror(errno);
    ::close(fd);
    return ok;
}

}  // namespace

void SettingsStore::open(std::string path) {
    path_ = std::move(path);
    ints_.clear();
    blobs_.clear();
    std::string text;
    std::string error;
    switch (readWholeFile(path_, text, error)) {
        case ReadResult::Missing:
            log(LogLevel::Info, "settings: " + path_ + " not found; starting empty");
            return;
        case ReadResult::Failed:
            logWarning("settings: " + path_ + " is unreadable (" + error + "); starting empty");
            return;
        case ReadResult::Ok:
            break;
    }
    const ParseOutcome outcome = parseStore(text, ints_, blobs_);
    if (outcome.damage == Damage::None) return;
    ints_.clear();
    blobs_.clear();
    const char* what = outcome.damage == Damage::Truncated ? " is truncated (" : " is corrupt (";
    logWarning("settings: " + path_ + what + outcome.reason + "); starting empty");
}

void SettingsStore::reset() {
    path_.clear();
    ints_.clear();
    blobs_.clear();
}

int SettingsStore::getInt(const std::string& key, int fallback) const {
    const auto it = ints_.find(key);
    return it == ints_.end() ? fallback : it->second;
}

void SettingsStore::setInt(const std::string& key, int value) {
    ints_[key] = value;
}

std::vector<unsigned char> SettingsStore::getBytes(const std::string& key) const {
    const auto it = blobs_.find(key);
    return it == blobs_.end() ? std::vector<unsigned char>{} : it->second;
}

void SettingsStore::setBytes(const std::string& key, std::vector<unsigned char> value) {
    blobs_[key] = std::move(value);
}

bool SettingsStore::parse(std::string_view text) {
    ints_.clear();
    blobs_.clear();
    if (parseStore(text, ints_, blobs_).damage == Damage::None) return true;
    ints_.clear();
    blobs_.clear();
    return false;
}

std::string SettingsStore::serialise() const {
    std::string out;
    std::size_t estimate = kHeader.size() + 32;
    for (const auto& [key, value] : ints_) estimate += key.size() * 3 + 20;
    for (const auto& [key, value] : blobs_) estimate += key.size() * 3 + value.size() * 2 + 8;
    out.reserve(estimate);

    out.append(kHeader).push_back('\n');
    for (const auto& [key, value] : ints_) {
        out.append("int ");
        appendKey(out, key);
        out.push_back(' ');
        out.append(std::to_string(value)).push_back('\n');
    }
    for (const auto& [key, value] : blobs_) {
        out.append("bytes ");
        appendKey(out, key);
        out.push_back(' ');
        for (unsigned char b : value) {
            out.push_back(kHexDigits[b >> 4U]);
            out.push_back(kHexDigits[b & 0xFU]);
        }
        out.push_back('\n');
    }
    const std::uint32_t crc = crc32(out);
    out.append(kChecksumPrefix);
    for (int shift = 28; shift >= 0; shift -= 4)
        out.push_back(kHexDigits[(crc >> static_cast<unsigned>(shift)) & 0xFU]);
    out.push_back('\n');
    return out;
}

bool SettingsStore::flush() {
    if (path_.empty()) return true;
    const std::string temp = path_ + ".tmp";
    const std::string text = serialise();
    auto fail = [&](const std::string& step, bool removeTemp) {
        const std::string reason = std::strerror(errno);
        if (removeTemp) ::unlink(temp.c_str());
        logError("settings: cannot flush " + path_ + ": " + step + ": " + reason);
        return false;
    };

    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("open " + temp, false);
    if (!writeAll(fd, text)) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return fail("write", true);
    }
    if (::fsync(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return fail("fsync", true);
    }
    if (::close(fd) != 0) return fail("close", true);
    if (::rename(temp.c_str(), path_.c_str()) != 0) return fail("rename", true);

    std::string error;
    if (!syncDirectory(directoryOf(path_), error)) {
        logError("settings: " + path_ + " written but its directory could not be synced: " + error);
        return false;
    }
    return true;
}

}  // namespace engine
