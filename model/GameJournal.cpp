/*
 * Turns journal text into events and events back into text. parse cuts the text into lines, checks
 * the header, and gives each later line to event, which reads its values through generator,
 * history and number; the first problem ends the parse with a reason and no journal. Writing
 * mirrors this: format is the header followed by appendLine for each event. Each value has one
 * accepted spelling, so a text that parses formats back to the same bytes, and a change of syntax
 * on one side needs the same change on the other.
 */
#include "model/GameJournal.h"

#include <charconv>
#include <type_traits>

namespace GameJournal {
namespace {

constexpr std::string_view kMagic = "lumo-journal";

/// The text split on single spaces; empty fields are kept, so a doubled space is refused.
std::vector<std::string_view> fields(std::string_view line) {
    // An empty line yields one empty field, so callers may read the first field without a size
    // check. The views point into the caller's text and hold only while it lives.
    std::vector<std::string_view> out;
    std::size_t from = 0;
    while (true) {
        const std::size_t space = line.find(' ', from);
        out.push_back(
            line.substr(from, space == std::string_view::npos ? std::string_view::npos : space - from));
        if (space == std::string_view::npos) return out;
        from = space + 1;
    }
}

// Use value only after a true result: a number that is out of range, or followed by other
// characters as in "12x", has already been stored when the test fails. Twenty characters are
// enough for the largest unsigned 64-bit value.
template <class Number>
bool number(std::string_view text, Number& value, Number low, Number high) {
    if (text.empty() || text.size() > 20 || text[0] == '+') return false;
    if (text.size() > 1 && text[0] == '0') return false;  // one spelling for each value
    if (text[0] == '-' && (text.size() == 1 || text[1] == '0')) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

bool history(std::string_view text, std::vector<int>& groups) {
    groups.clear();
    // The dash stands for an empty history, so that a start or resume line has four fields in
    // either case.
    if (text == "-") return true;
    std::size_t from = 0;
    while (true) {
        // Checked before each item is read: "1,2,3" passes and the fourth item of "1,2,3,4" is
        // refused. A trailing comma leaves an empty item, which number refuses.
        if (groups.size() == kMaxHistory) return false;
        const std::size_t comma = text.find(',', from);
        const std::string_view item =
            text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
        int group = 0;
        if (!number(item, group, 0, 11)) return false;
        groups.push_back(group);
        if (comma == std::string_view::npos) return true;
        from = comma + 1;
    }
}

// An empty result means success; otherwise the string is the reason, which event prefixes with the
// event's name, as in "start: bad seed". The name itself is the first of the four fields.
std::optional<std::string> generator(const std::vector<std::string_view>& f, Generator& g) {
    if (f.size() != 4) return "needs a seed, a count of draws and a history";
    if (!number<unsigned>(f[1], g.seed, 0u, 4294967295u)) return "bad seed";
    if (!number<std::uint64_t>(f[2], g.draws, 0, kMaxDraws)) return "bad count of draws";
    if (!history(f[3], g.history)) return "bad history";
    return std::nullopt;
}

// Answers like generator, and assigns out only once the whole line has been accepted.
std::optional<std::string> event(std::string_view line, Event& out) {
    const std::vector<std::string_view> f = fields(line);
    const std::string_view kind = f[0];
    if (kind == "start" || kind == "resume") {
        Generator g;
        if (auto e = generator(f, g)) return std::string(kind) + ": " + *e;
        out = kind == "start" ? Event(Start{g}) : Event(Resume{g});
        return std::nullopt;
    }
    if (kind == "place") {
        Place p;
        if (f.size() != 4 || !number(f[1], p.slot, 0, 2) || !number(f[2], p.row, 0, 9) ||
            !number(f[3], p.col, 0, 9))
            return std::string("place needs a slot 0 to 2, a row and a column 0 to 9");
        out = p;
        return std::nullopt;
    }
    if (kind == "continue") {
        if (f.size() != 1) return std::string("continue takes nothing");
        out = Continue{};
        return std::nullopt;
    }
    if (kind == "end") {
        End e;
        if (f.size() != 2 || !number(f[1], e.score, 0, 2147483647)) return std::string("end needs a score");
        out = e;
        return std::nullopt;
    }
    // The unknown word is cut to 16 characters, so a huge line cannot swell the message.
    return "unknown event '" + std::string(kind.substr(0, 16)) + "'";
}

template <class Number>
void appendNumber(std::string& text, Number value) {
    // The longest 64-bit value takes 20 characters, sign included, so the conversion cannot run
    // out of room and its error code is not looked at.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

void appendGenerator(std::string& text, const Generator& g) {
    appendNumber(text, g.seed);
    text += ' ';
    appendNumber(text, g.draws);
    text += ' ';
    if (g.history.empty()) {
        text += '-';
        return;
    }
    for (std::size_t i = 0; i < g.history.size(); ++i) {
        if (i > 0) text += ',';
        appendNumber(text, g.history[i]);
    }
}

}  // namespace

// These names go into the header, and parse compares against the same two words; they must change
// together.
const char* modeName(Mode mode) {
    return mode == Mode::Bomb ? "bomb" : "classic";
}

Parsed parse(std::string_view text) {
    Parsed parsed;
    const auto fail = [&](std::size_t line, std::string why) {
        parsed.error = (line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + why;
        return parsed;
    };
    if (text.size() > kMaxBytes) return fail(0, "larger than " + std::to_string(kMaxBytes) + " bytes");
    // Without this test "end 120" cut short to "end 12" would read as a valid score. A text cut
    // exactly after a newline still passes, as an unfinished journal.
    if (text.empty() || text.back() != '\n') return fail(0, "truncated: the last line has no end");
    // The last newline goes so that the loop does not meet an empty line after it.
    text.remove_suffix(1);

    Journal journal;
    std::size_t lineNumber = 0;
    std::size_t from = 0;
    bool more = true;
    while (more) {
        const std::size_t newline = text.find('\n', from);
        more = newline != std::string_view::npos;
        const std::string_view line = text.substr(from, more ? newline - from : std::string_view::npos);
        // On the last line npos + 1 wraps round to 0, but more is already false and from is not
        // read again.
        from = newline + 1;
        ++lineNumber;
        if (lineNumber == 1) {
            const std::vector<std::string_view> f = fields(line);
            int version = 0;
            if (f.size() != 3 || f[0] != kMagic) return fail(1, "not a game journal");
            if (!number(f[1], version, 1, 1000000) || version != kVersion)
                return fail(
                    1, "version " + std::string(f[1].substr(0, 12)) + " is not " + std::to_string(kVersion));
            if (f[2] == "classic") {
                journal.mode = Mode::Classic;
            } else if (f[2] == "bomb") {
                journal.mode = Mode::Bomb;
            } else {
                return fail(1, "unknown mode");
            }
            continue;
        }
        if (journal.events.size() == kMaxEvents)
            return fail(lineNumber, "more than " + std::to_string(kMaxEvents) + " events");
        Event e;
        if (auto why = event(line, e)) return fail(lineNumber, *why);
        const bool first = journal.events.empty();
        // One comparison holds two rules: a resume in first place gives true against false, and a
        // later start gives false against true; both are refused.
        if (first != std::holds_alternative<Start>(e))
            return fail(lineNumber, first ? "the first event is not a start" : "a second start");
        if (journal.ended()) return fail(lineNumber, "an event after the end");
        journal.events.push_back(std::move(e));
    }
    // A text with nothing but its header gets here, with lineNumber at 1.
    if (journal.events.empty()) return fail(lineNumber, "no start");
    parsed.journal = std::move(journal);
    return parsed;
}

std::string header(Mode mode) {
    return std::string(kMagic) + ' ' + std::to_string(kVersion) + ' ' + modeName(mode) + '\n';
}

// Ranges and the order of events are the caller's to keep: a slot of 3 would be written as given,
// and parse would then refuse the text.
void appendLine(std::string& text, const Event& event) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Start>) {
                text += "start ";
                appendGenerator(text, v.generator);
            } else if constexpr (std::is_same_v<T, Resume>) {
                text += "resume ";
                appendGenerator(text, v.generator);
            } else if constexpr (std::is_same_v<T, Place>) {
                text += "place ";
                appendNumber(text, v.slot);
                text += ' ';
                appendNumber(text, v.row);
                text += ' ';
                appendNumber(text, v.col);
            } else if constexpr (std::is_same_v<T, Continue>) {
                text += "continue";
            } else {
                // The last branch takes whatever type is left, which is End. A new event type
                // needs a branch above it and a matching one in event.
                text += "end ";
                appendNumber(text, v.score);
            }
        },
        event);
    text += '\n';
}

std::string format(const Journal& journal) {
    std::string text = header(journal.mode);
    for (const Event& e : journal.events) appendLine(text, e);
    return text;
}

}  // namespace GameJournal
