/*
 * Passes addresses and log lines to a replaceable backend, and keeps a bounded list of the opened
 * addresses for takeAddresses. Without a backend from the host it uses RecordingPlatform, which
 * stores what it is given and may echo log lines to stderr.
 */
#include "engine/platform.h"

#include <cstdio>
#include <utility>

namespace engine {

namespace {
const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}
}  // namespace

bool RecordingPlatform::openAddress(const std::string& address) {
    addresses.push_back(address);
    return true;
}

void RecordingPlatform::writeLog(LogLevel level, std::string_view message) {
    lines.emplace_back(message);
    // The line is stored in any case; quiet silences the echo even when verbose is set.
    if (!quiet && (level >= LogLevel::Warning || verbose)) writeToStderr(level, message);
}

void writeToStderr(LogLevel level, std::string_view message) {
    std::fprintf(stderr, "lumo: %s: ", levelName(level));
    // A string_view need not end in a zero byte, so the length is passed explicitly.
    std::fwrite(message.data(), 1, message.size(), stderr);
    std::fputc('\n', stderr);
}

Platform::Platform() : backend_(std::make_unique<RecordingPlatform>()) {}

void Platform::setBackend(std::unique_ptr<PlatformBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingPlatform>();
}

bool Platform::openAddress(const std::string& address) {
    if (opened_.size() >= kRecordedAddresses) opened_.erase(opened_.begin());
    opened_.push_back(address);
    return backend_->openAddress(address);
}

std::vector<std::string> Platform::takeAddresses() {
    return std::exchange(opened_, {});
}

}  // namespace engine
