#pragma once
// The key-value settings store: integers and binary values in one file.
//
// Writes change memory only; `flush` makes them durable: the whole store is written to
// "<path>.tmp", fsync'ed, renamed over the file and the directory fsync'ed, so a crash at
// any instant leaves either the old file or the new one. A missing, truncated or corrupt
// file reads as empty (and the log says so). Format: docs/formats.md ("Settings file").
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SettingsStore {
public:
    /// The current context's store (engine/context.h).
    static SettingsStore& shared();
    /// Points the store at `path` and loads it (memory is replaced by the file's content).
    void open(std::string path);
    /// Forgets everything and detaches from any file (flush then does nothing).
    void reset();
    [[nodiscard]] const std::string& path() const { return path_; }

    [[nodiscard]] int getInt(const std::string& key, int fallback) const;
    void setInt(const std::string& key, int value);
    /// Empty when absent.
    [[nodiscard]] std::vector<unsigned char> getBytes(const std::string& key) const;
    void setBytes(const std::string& key, std::vector<unsigned char> value);
    /// Writes the store durably; false (and a log line) when it could not.
    bool flush();

    [[nodiscard]] const std::map<std::string, int>& ints() const { return ints_; }
    [[nodiscard]] const std::map<std::string, std::vector<unsigned char>>& blobs() const { return blobs_; }

    /// Replaces memory with the content of `text`; false when it is not a valid store
    /// (memory is then empty). For the reader's tests and fuzzing.
    bool parse(std::string_view text);
    [[nodiscard]] std::string serialise() const;

private:
    std::string path_;
    std::map<std::string, int> ints_;
    std::map<std::string, std::vector<unsigned char>> blobs_;
};

}  // namespace engine
