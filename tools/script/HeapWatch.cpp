/*
 * Measures the heap in use and judges its growth as the mean of the late samples minus the mean of
 * the early ones. The source of the figure is chosen at compile time.
 */
#include "HeapWatch.h"

#include <malloc.h>

#include <numeric>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer with this macro, while clang answers through __has_feature below.
#define LUMO_HEAP_FROM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMO_HEAP_FROM_ASAN 1
#endif
#endif

#ifdef LUMO_HEAP_FROM_ASAN
// The sanitizer runtime's own count (its header ships with clang, not with GCC).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();  // NOLINT(bugprone-reserved-identifier)
#endif

namespace lumo::script {

namespace {
double average(const std::vector<std::size_t>& samples) {
    // The 0.0 makes accumulate add up in double. The caller must rule out an empty list, which
    // would divide by zero.
    return std::accumulate(samples.begin(), samples.end(), 0.0) / static_cast<double>(samples.size());
}
}  // namespace

std::size_t heapBytesInUse() {
#ifdef LUMO_HEAP_FROM_ASAN
    return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
    return mallinfo2().uordblks;
#else
    return static_cast<std::size_t>(mallinfo().uordblks);
#endif
}

double HeapWatch::growthBytes() const {
    if (early_.empty() || late_.empty()) return 0.0;
    return average(late_) - average(early_);
}

std::optional<std::string> HeapWatch::broken() const {
    // Tested here as well because growthBytes returns 0.0 without samples, which would pass as no
    // growth.
    if (early_.empty() || late_.empty()) return std::string("the heap was not sampled in both stretches");
    const double growth = growthBytes();
    // With 1000 bytes allowed, averages of 5000 and 5800 pass with a growth of 800. A heap that
    // shrank gives a negative growth and passes too.
    if (growth <= static_cast<double>(allowed_)) return std::nullopt;
    return "the heap grew by " + std::to_string(static_cast<long long>(growth)) +
           " bytes between the first and the last stretch of moves";
}

}  // namespace lumo::script
