#pragma once
// The journal the crash-kill victim keeps for its driver, one line per event, each written
// with a single write(2) so that a kill leaves whole lines (or a cut last line, which the
// reader drops):
//   intent HASH   the store's new text is on disk under "<path>.tmp" and is about to replace it
//   commit HASH   the replacement has happened
//   move N        move N is complete: the scene's save after it has returned
//   resume N      a new run found move N in the store (its journal line may have been lost)
// HASH is the FNV-1a hash of the whole settings file text, as 16 hex digits.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace crashkill {

inline std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ULL;
    for (char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

inline std::string hex(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4U) out[static_cast<std::size_t>(i)] = kDigits[value & 0xFU];
    return out;
}

/// The integer the victim keeps in the store itself: the number of the move whose save
/// carried it, so a store always says which move it holds.
inline constexpr const char* kMoveKey = "crashkill.move";

/// What the journal says about the moment of the kill.
struct JournalState {
    std::optional<std::string> lastCommit;     ///< hash of the last replacement that completed
    std::optional<std::string> pendingIntent;  ///< a replacement begun after it, if any
    long lastMove = 0;                         ///< the last completed move
    long commits = 0;
};

inline JournalState readJournal(std::string_view text) {
    JournalState state;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) break;  // cut by the kill
        const std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        const std::size_t space = line.find(' ');
        if (space == std::string_view::npos) continue;
        const std::string_view kind = line.substr(0, space);
        const std::string value(line.substr(space + 1));
        if (kind == "intent") {
            state.pendingIntent = value;
        } else if (kind == "commit") {
            state.lastCommit = value;
            state.pendingIntent.reset();
            ++state.commits;
        } else if (kind == "move" || kind == "resume") {
            std::from_chars(value.data(), value.data() + value.size(), state.lastMove);
        }
    }
    return state;
}

}  // namespace crashkill
