/*
 * Refills buckets lazily: `allow` adds what a key earned since its last call, and at times sweeps
 * out idle keys, under one lock.
 */
#include "RateLimiter.h"

#include <algorithm>

namespace lumo::server {

bool RateLimiter::allow(const std::string& key, Clock::time_point now) {
    const std::lock_guard lock(mutex_);
    if (now - lastSweep_ > std::chrono::minutes(1)) forgetIdle(now);
    auto [it, fresh] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) {
        const double seconds = std::chrono::duration<double>(now - b.last).count();
        // At 60 a minute, 0.5 tokens become 2.5 after two seconds, capped at `burst_`. A `now`
        // older than `last` adds nothing.
        b.tokens = std::min(burst_, b.tokens + std::max(0.0, seconds) * perSecond_);
        b.last = now;
    }
    if (b.tokens < 1.0) return false;
    b.tokens -= 1.0;
    return true;
}

void RateLimiter::forgetIdle(Clock::time_point now) {
    lastSweep_ = now;
    const double refill = perSecond_ > 0 ? burst_ / perSecond_ : 0.0;
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        if (std::chrono::duration<double>(now - it->second.last).count() > refill) {
            it = buckets_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace lumo::server
