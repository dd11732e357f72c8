#pragma once
// Helpers for the engine service tests: captured log lines, a scratch directory, fixtures.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/platform.h"

namespace lumo_test {

/// `body` followed by its checksum line, signed with a bitwise CRC-32 (IEEE) written
/// independently of the store's table version.
inline std::string withChecksum(const std::string& body) {
    unsigned crc = 0xFFFFFFFFU;
    for (unsigned char c : body) {
        crc ^= c;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1U) ^ (0xEDB88320U & (0U - (crc & 1U)));
    }
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", crc ^ 0xFFFFFFFFU);
    return body + "checksum " + digits + "\n";
}

/// Routes the engine log into memory for the life of the object.
class LogCapture {
public:
    LogCapture() {
        auto backend = std::make_unique<engine::RecordingPlatform>();
        platform_ = backend.get();
        platform_->quiet = true;
        engine::Platform::shared().setBackend(std::move(backend));
    }
    ~LogCapture() { engine::Platform::shared().setBackend(nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// True when some line contains every one of `parts`.
    template <class... Parts>
    [[nodiscard]] bool has(const Parts&... parts) const {
        for (const std::string& line : platform_->lines) {
            if (((line.find(parts) != std::string::npos) && ...)) return true;
        }
        return false;
    }
    [[nodiscard]] std::size_t count() const { return platform_->lines.size(); }
    void clear() { platform_->lines.clear(); }
    [[nodiscard]] std::string all() const {
        std::string text;
        for (const std::string& line : platform_->lines) text += line + "\n";
        return text;
    }

private:
    engine::RecordingPlatform* platform_ = nullptr;
};

/// A fresh directory under /tmp, removed with all it holds at the end.
class ScratchDir {
public:
    ScratchDir() {
        char pattern[] = "/tmp/lumo-test-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        made_ = made != nullptr;
        path_ = made_ ? made : "/tmp";
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (made_) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    bool made_ = false;
};

inline void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline bool fileExists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

/// The directory of the engine test fixtures.
inline std::string dataDir() {
    return std::string(LUMO_SOURCE_ROOT) + "/tests/engine/data";
}

}  // namespace lumo_test
