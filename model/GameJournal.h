#pragma once
// The journal of one game: what a replay needs to play it again exactly. The game deals
// its pieces from the shared random sequence, so the journal names the sequence's state
// (seed and draws since) where the game starts and wherever a resumed game picks up, and
// then each placement, the continue and the end. The text form is docs/formats.md's
// "Game journal"; `parse` refuses anything else with a reason.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace GameJournal {

inline constexpr int kVersion = 1;
/// Larger texts are refused before they are read.
inline constexpr std::size_t kMaxBytes = 64 * 1024;
/// Lines after the header; a long game has a few thousand.
inline constexpr std::size_t kMaxEvents = 20000;
/// The draws a start or a resume may name: a replay skips them, so they are bounded.
inline constexpr std::uint64_t kMaxDraws = 1000000;
/// Groups of the piece history a draw can see: it keeps the two latest once it holds three.
inline constexpr std::size_t kMaxHistory = 3;

enum class Mode { Classic, Bomb };

/// Where the random sequence stands, and the groups dealt lately (most recent first).
struct Generator {
    unsigned seed = 1;
    std::uint64_t draws = 0;
    std::vector<int> history;
    bool operator==(const Generator&) const = default;
};
struct Start {
    Generator generator;
    bool operator==(const Start&) const = default;
};
struct Resume {
    Generator generator;
    bool operator==(const Resume&) const = default;
};
struct Place {
    int slot = 0, row = 0, col = 0;
    bool operator==(const Place&) const = default;
};
struct Continue {
    bool operator==(const Continue&) const = default;
};
struct End {
    int score = 0;
    bool operator==(const End&) const = default;
};
using Event = std::variant<Start, Resume, Place, Continue, End>;

struct Journal {
    Mode mode = Mode::Classic;
    std::vector<Event> events;

    [[nodiscard]] bool ended() const { return !events.empty() && std::holds_alternative<End>(events.back()); }
    bool operator==(const Journal&) const = default;
};

struct Parsed {
    std::optional<Journal> journal;
    std::string error;  ///< why there is none
};
[[nodiscard]] Parsed parse(std::string_view text);
[[nodiscard]] std::string format(const Journal& journal);
/// The first line of a journal of `mode`, its newline included.
[[nodiscard]] std::string header(Mode mode);
/// Appends the event's line with its newline: a journal's text is its header and then
/// each event's line, so a recorder may write it one move at a time.
void appendLine(std::string& text, const Event& event);

[[nodiscard]] const char* modeName(Mode mode);

}  // namespace GameJournal
