#pragma once
// Memory that stays flat over a long self-play: heap bytes in use are sampled during the
// first and the last stretch of moves, and the two averages compared. The heap figure is
// the sanitizer allocator's own count under AddressSanitizer, else the C library's.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lumo::script {

/// Bytes the program holds on the heap right now.
[[nodiscard]] std::size_t heapBytesInUse();

class HeapWatch {
public:
    /// Growth beyond `allowedBytes` between the two stretches breaks the rule.
    explicit HeapWatch(std::size_t allowedBytes) : allowed_(allowedBytes) {}
    void sampleEarly() { early_.push_back(heapBytesInUse()); }
    void sampleLate() { late_.push_back(heapBytesInUse()); }
    /// The growth found, when it is beyond what is allowed (or a stretch has no sample).
    [[nodiscard]] std::optional<std::string> broken() const;
    [[nodiscard]] double growthBytes() const;

private:
    std::size_t allowed_;
    std::vector<std::size_t> early_;
    std::vector<std::size_t> late_;
};

}  // namespace lumo::script
