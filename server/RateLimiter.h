#pragma once
// A token bucket per key (a player's id, an address): `perMinute` requests a minute on
// average, bursts of up to `burst`. Keys idle long enough to be full again are forgotten.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace lumo::server {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    RateLimiter(double perMinute, double burst) : perSecond_(perMinute / 60.0), burst_(burst) {}

    /// Takes one token for `key`; false when its bucket is empty.
    bool allow(const std::string& key, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;
        Clock::time_point last;
    };
    void forgetIdle(Clock::time_point now);

    double perSecond_;
    double burst_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    Clock::time_point lastSweep_{};
};

}  // namespace lumo::server
