#pragma once
// Platform services behind a backend: opening an address and the log.
// No backend may pass an address through a shell.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log.h"

namespace engine {

class PlatformBackend {
public:
    virtual ~PlatformBackend() = default;
    /// Hands a web or "mailto:" address to the system. Returns false when it could not.
    virtual bool openAddress(const std::string& address) = 0;
    virtual void writeLog(LogLevel level, std::string_view message) = 0;
};

/// Records addresses; log lines go to stderr at Warning and above (Debug too when verbose).
class RecordingPlatform final : public PlatformBackend {
public:
    bool openAddress(const std::string& address) override;
    void writeLog(LogLevel level, std::string_view message) override;
    bool verbose = false;
    /// No stderr at all (tests that read `lines` turn it on).
    bool quiet = false;
    std::vector<std::string> addresses;
    std::vector<std::string> lines;
};

/// One log line as "lumo: LEVEL: message" on stderr.
void writeToStderr(LogLevel level, std::string_view message);

class Platform {
public:
    Platform();
    /// The current context's platform (engine/context.h).
    static Platform& shared();
    void setBackend(std::unique_ptr<PlatformBackend> backend);
    PlatformBackend& backend() { return *backend_; }
    bool openAddress(const std::string& address);
    /// The most recent addresses opened since the last `takeAddresses` (at most
    /// `kRecordedAddresses`, so memory stays flat when nobody reads them).
    static constexpr std::size_t kRecordedAddresses = 256;
    std::vector<std::string> takeAddresses();

private:
    std::unique_ptr<PlatformBackend> backend_;
    std::vector<std::string> opened_;
};

}  // namespace engine
