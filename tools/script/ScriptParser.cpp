// The scenario parser. Every path returns a ParsedLine; nothing here may throw out or
// read past the line, because the parser is fuzzed.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

#include "ScriptCommand.h"
#include "engine/guarded.h"
#include "engine/hex.h"

namespace lumo::script {
namespace {

// Coordinates and cells beyond these are mistakes, and they keep the float arithmetic sane.
constexpr double kMaxCoordinate = 1e7;
constexpr int kMaxCell = 1000;
// A JSON value nested deeper than this is refused before nlohmann-json sees it.
constexpr int kMaxJsonDepth = 256;

// Lists the bytes itself instead of calling std::isspace, which depends on the locale and is
// undefined for a negative char, as bytes above 0x7F can be. Counting '\r' lets a line with a CRLF
// ending parse like any other.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

/// The line up to its comment. A `#` inside a double-quoted JSON string is text, so that
/// `expect` values may contain one.
std::string_view withoutComment(std::string_view line) {
    // Quotes are tracked for every command, not just `expect`: in `settings a"b#c` the `#` stays
    // in the path, and an unclosed quote keeps the rest of the line.
    bool inString = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inString) {
            // An escaped character is skipped, so `\"` does not close the string. A backslash at
            // the very end moves i past the size, and the loop condition then stops the walk.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '#') {
            return line.substr(0, i);
        }
    }
    return line;
}

/// Walks the words of a line; `rest` gives what is left, trimmed.
class Words {
public:
    // Keeps a view, not a copy, so the text must outlive the Words and every word taken from it.
    explicit Words(std::string_view text) : text_(text) {}
    // Skips leading blanks, then takes bytes up to the next blank. An empty result therefore means
    // that the line is used up; callers rely on that to detect a missing argument.
    std::string_view next() {
        while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !isSpace(text_[pos_])) ++pos_;
        return text_.substr(start, pos_ - start);
    }
    // Trims only the ends, so inner blanks survive, as in a path with spaces. It also moves to the
    // end of the text, which lets Arguments::end() succeed after it.
    std::string_view rest() {
        std::size_t start = pos_;
        while (start < text_.size() && isSpace(text_[start])) ++start;
        std::size_t end = text_.size();
        while (end > start && isSpace(text_[end - 1])) --end;
        pos_ = text_.size();
        return text_.substr(start, end - start);
    }
    // Looks ahead with a copy of the position, so asking does not consume anything.
    bool atEnd() {
        std::size_t p = pos_;
        while (p < text_.size() && isSpace(text_[p])) ++p;
        return p == text_.size();
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// The whole word must be a number that fits T: `12x` fails because ptr stops short of the end, and
// overflow fails through ec. A `+` is refused, and so is `-` for an unsigned T. On failure `out`
// may already be changed (12 for `12x`), so callers must go by the result.
template <class T>
bool parseInteger(std::string_view word, T& out) {
    if (word.empty()) return false;
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool parseReal(std::string_view word, double& out) {
    if (word.empty()) return false;
#if __cpp_lib_to_chars >= 201611L
    const char* end = word.data() + word.size();
    const auto [ptr, ec] = std::from_chars(word.data(), end, out, std::chars_format::general);
    // from_chars also accepts `inf` and `nan`; the finite check keeps both away from the range
    // comparisons, which a NaN would slip through.
    return ec == std::errc() && ptr == end && std::isfinite(out);
#else
    // A library without the floating-point from_chars (the web build's): strtod, refusing
    // the forms from_chars refuses (a sign '+', hexadecimal).
    if (word.front() == '+' || word.find_first_of("xX") != std::string_view::npos) return false;
    // strtod needs a terminating NUL, and the view usually ends in the middle of a line, hence the
    // copy.
    const std::string copy(word);
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it, so an older value would make a good
    // number fail.
    errno = 0;
    out = std::strtod(copy.c_str(), &end);
    return errno == 0 && end == copy.c_str() + copy.size() && std::isfinite(out);
#endif
}

std::string inQuotes(std::string_view word) {
    // Appended in place: `"'" + std::string&&` trips GCC 12's -Wrestrict at -O3.
    std::string quoted(1, '\'');
    quoted += word;
    quoted += '\'';
    return quoted;
}

/// Parses the arguments of one command; each reader records the first problem.
class Arguments {
public:
    // Shares the caller's Words, which already stands past the command name, so each reader
    // continues where the last one stopped.
    Arguments(std::string_view name, Words& words, std::string_view usage)
        : name_(name), words_(words), usage_(usage) {}

    // Returns an empty view after recording the failure. Readers don't stop the parser that called
    // them: it runs on with placeholder values, and parse() drops the command at the end.
    std::string_view word() {
        const std::string_view w = words_.next();
        if (w.empty()) fail("missing argument");
        return w;
    }
    int integer(int low, int high) {
        const std::string_view w = word();
        int value = 0;
        // failed() is tested first so that a missing word keeps its "missing argument" message.
        // The value returned after a failure may be out of range: `frame 0 5` yields 0 here and is
        // then rejected through the error.
        if (!failed() && (!parseInteger(w, value) || value < low || value > high)) badNumber(w);
        return value;
    }
    long count(long high) {
        const std::string_view w = word();
        long value = 0;
        if (!failed() && (!parseInteger(w, value) || value < 0 || value > high)) badNumber(w);
        return value;
    }
    float coordinate() {
        const std::string_view w = word();
        double value = 0;
        // The limit is checked in double, before narrowing. 1e7 lies below 2^24 (16777216), so
        // every whole coordinate that passes is exact as a float.
        if (!failed() && (!parseReal(w, value) || std::fabs(value) > kMaxCoordinate)) badNumber(w);
        return static_cast<float>(value);
    }
    // Has no upper bound of its own; `wait` applies one after turning the seconds into frames.
    double seconds() {
        const std::string_view w = word();
        double value = 0;
        if (!failed() && (!parseReal(w, value) || value < 0)) badNumber(w);
        return value;
    }
    unsigned seed() {
        const std::string_view w = word();
        unsigned value = 0;
        if (!failed() && !parseInteger(w, value)) badNumber(w);
        return value;
    }
    /// The next word, or empty at the end of the line.
    std::string_view optionalWord() { return words_.next(); }
    std::string_view rest() {
        const std::string_view r = words_.rest();
        if (r.empty()) fail("missing argument");
        return r;
    }
    /// Call after the last argument: extra words are an error.
    void end() {
        if (!failed() && !words_.atEnd()) fail("too many arguments");
    }

    void badNumber(std::string_view w) {
        if (!failed())
            error_ = "bad number " + inQuotes(w) + " in '" + std::string(name_) + "' (" +
                     std::string(usage_) + ")";
    }
    // Only the first problem is kept, since later ones are often its consequences. The usage is
    // appended, as in "missing argument: frame W H".
    void fail(std::string_view what) {
        if (!failed()) error_ = std::string(what) + ": " + std::string(usage_);
    }
    // An empty message stands for success, so a recorded error must never be empty; the added
    // usage text ensures that.
    [[nodiscard]] bool failed() const { return !error_.empty(); }
    [[nodiscard]] const std::string& error() const { return error_; }

private:
    std::string_view name_;
    Words& words_;
    std::string_view usage_;
    std::string error_;
};

/// RFC 6901: empty, or "/"-separated tokens where "~" is only followed by 0 or 1.
bool validPointer(std::string_view p) {
    // The empty pointer is valid by the standard, though parseExpect can't pass one: word() has
    // already failed on an empty word.
    if (p.empty()) return true;
    if (p.front() != '/') return false;
    for (std::size_t i = 0; i < p.size(); ++i) {
        // The bound is tested before the next byte is read, so a final `~` is refused without
        // reading past the end. `/a~1b` passes; `/a~` and `/a~2` do not.
        if (p[i] == '~' && (i + 1 >= p.size() || (p[i + 1] != '0' && p[i + 1] != '1'))) return false;
    }
    return true;
}

// Counts open brackets outside strings in one pass, without recursion. 256 levels pass and the
// 257th opening bracket returns true. An unmatched closing bracket can take the depth below zero,
// but such text is not valid JSON and fails in the parse that follows.
bool nestedTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

using Parser = std::function<std::optional<Command>(Arguments&)>;

// One command's entry. The usage text ends up in the error messages; the parse function may return
// a half-filled command after a failure, because parse() looks at the recorded error first.
struct Syntax {
    std::string_view usage;
    Parser parse;
};

std::optional<Command> parseExpect(Arguments& a, bool contains) {
    Expect e;
    e.contains = contains;
    // The pointer is a single word, so it ends at the first blank; all that follows belongs to the
    // value.
    e.pointer = std::string(a.word());
    if (!a.failed() && !validPointer(e.pointer)) {
        a.fail("bad JSON pointer " + inQuotes(e.pointer));
        return std::nullopt;
    }
    // Takes the rest of the line, so a value may hold blanks: `expect /a {"b": 1}` compares with
    // the whole object.
    const std::string_view text = a.rest();
    if (a.failed()) return std::nullopt;
    if (nestedTooDeep(text)) {
        a.fail("JSON value nested too deeply");
        return std::nullopt;
    }
    // With exceptions off, malformed text gives a discarded value, which must be tested before the
    // value is used.
    e.value = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (e.value.is_discarded()) {
        a.fail("bad JSON value " + inQuotes(text));
        return std::nullopt;
    }
    return e;
}

// Built once, on the first call. Keys and usages are views of string literals, which live as long
// as the program, so views into the table stay valid.
const std::map<std::string_view, Syntax>& syntaxTable() {
    static const std::map<std::string_view, Syntax> table = {
        {"frame",
         {"frame W H",
          [](Arguments& a) -> std::optional<Command> {
              SetFrame f;
              f.width = a.integer(1, 100000);
              f.height = a.integer(1, 100000);
              return f;
          }}},
        {"settings",
         {"settings PATH",
          [](Arguments& a) -> std::optional<Command> { return SetSettingsPath{std::string(a.rest())}; }}},
        {"store-int",
         {"store-int KEY VALUE",
          [](Arguments& a) -> std::optional<Command> {
              StoreInt s;
              s.key = std::string(a.word());
              s.value = a.integer(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
              return s;
          }}},
        {"store-hex",
         {"store-hex KEY HEX",
          [](Arguments& a) -> std::optional<Command> {
              StoreHex s;
              s.key = std::string(a.word());
              const std::string_view hex = a.word();
              // Decodes only when both words were there; otherwise the empty optional leads past
              // both branches below and the earlier message stands.
              auto bytes = a.failed() ? std::nullopt : engine::parseHexBytes(hex);
              if (bytes)
                  s.bytes = std::move(*bytes);
              else if (!a.failed())
                  a.fail("bad hex " + inQuotes(hex.substr(0, 40)));
              return s;
          }}},
        {"java",
         {"java none|fake",
          [](Arguments& a) -> std::optional<Command> {
              const std::string_view kind = a.word();
              if (kind == "none") return SetJava{false};
              if (kind == "fake") return SetJava{true};
              // A missing word also gets here, but fail() then changes nothing and "missing
              // argument" is what the user sees.
              a.fail("unknown Java side " + inQuotes(kind));
              return std::nullopt;
          }}},
        {"java-return",
         {"java-return METHOD VALUE",
          [](Arguments& a) -> std::optional<Command> {
              JavaReturn j;
              // Any word is accepted as a method name here; whether the method exists is checked
              // when the command is executed.
              j.method = std::string(a.word());
              j.value = a.integer(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
              return j;
          }}},
        {"java-missing",
         {"java-missing METHOD",
          [](Arguments& a) -> std::optional<Command> { return JavaMissing{std::string(a.word())}; }}},
        {"launch", {"launch", [](Arguments&) -> std::optional<Command> { return Launch{}; }}},
        {"seed", {"seed N", [](Arguments& a) -> std::optional<Command> { return Seed{a.seed()}; }}},
        {"background", {"background", [](Arguments&) -> std::optional<Command> { return Lifecycle{true}; }}},
        {"foreground", {"foreground", [](Arguments&) -> std::optional<Command> { return Lifecycle{false}; }}},
        {"step",
         {"step N", [](Arguments& a) -> std::optional<Command> { return Step{a.count(kMaxFrames)}; }}},
        {"wait",
         {"wait S",
          [](Arguments& a) -> std::optional<Command> {
              const double s = a.seconds();
              // A tolerance so that 0.1 s is 6 frames, not 7 from the rounding of 0.1 * 60.
              const double frames = std::ceil(s * 60.0 - 1e-9);
              // Compared as a double before the cast, because converting a double too large for
              // long is undefined. An s so large that s * 60 becomes infinite is caught here too.
              // For ordinary values the count rounds up: `wait 0.02` is 1.2 frames, so 2.
              if (!a.failed() && frames > static_cast<double>(kMaxFrames)) a.fail("wait too long");
              return Step{a.failed() ? 0 : static_cast<long>(std::max(frames, 0.0))};
          }}},
        {"touch",
         {"touch began|moved|ended|cancelled ID X Y",
          [](Arguments& a) -> std::optional<Command> {
              static const std::map<std::string_view, Phase> phases = {{"began", Phase::Began},
                                                                       {"moved", Phase::Moved},
                                                                       {"ended", Phase::Ended},
                                                                       {"cancelled", Phase::Cancelled}};
              TouchInput t;
              const std::string_view phase = a.word();
              const auto found = phases.find(phase);
              if (!a.failed() && found == phases.end()) a.fail("unknown touch phase " + inQuotes(phase));
              // An unknown phase leaves the default in place, which does no harm to the result
              // because the line has already failed.
              if (found != phases.end()) t.phase = found->second;
              t.id = a.integer(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
              t.x = a.coordinate();
              t.y = a.coordinate();
              return t;
          }}},
        {"tap",
         {"tap X Y",
          [](Arguments& a) -> std::optional<Command> {
              Tap t;
              t.x = a.coordinate();
              t.y = a.coordinate();
              return t;
          }}},
        {"tap-widget",
         {"tap-widget NAME",
          [](Arguments& a) -> std::optional<Command> { return TapWidget{std::string(a.word())}; }}},
        {"drag",
         {"drag SLOT ROW COL",
          [](Arguments& a) -> std::optional<Command> {
              Drag d;
              d.slot = a.integer(0, 2);
              // Negative cells and cells far off the board parse; only the size of the number is
              // limited here.
              d.row = a.integer(-kMaxCell, kMaxCell);
              d.col = a.integer(-kMaxCell, kMaxCell);
              return d;
          }}},
        {"key",
         {"key back|backspace|enter|CODE",
          [](Arguments& a) -> std::optional<Command> {
              const std::string_view k = a.word();
              // The names are shorthand for codes, so `key back` and `key 6` give the same
              // command. Other codes must be written as numbers, and any int is accepted.
              if (k == "back") return KeyInput{6};
              if (k == "backspace") return KeyInput{7};
              if (k == "enter") return KeyInput{10};
              KeyInput key;
              if (!a.failed() && !parseInteger(k, key.code)) a.badNumber(k);
              return key;
          }}},
        {"video-event",
         {"video-event N",
          [](Arguments& a) -> std::optional<Command> {
              return VideoEvent{a.integer(std::numeric_limits<int>::min(), std::numeric_limits<int>::max())};
          }}},
        {"quit-request",
         {"quit-request", [](Arguments&) -> std::optional<Command> { return QuitRequest{}; }}},
        {"click-ads", {"click-ads", [](Arguments&) -> std::optional<Command> { return ClickAds{}; }}},
        {"expect", {"expect POINTER VALUE", [](Arguments& a) { return parseExpect(a, false); }}},
        {"expect-contains",
         {"expect-contains POINTER VALUE", [](Arguments& a) { return parseExpect(a, true); }}},
        {"autoplay",
         {"autoplay N [classic|bomb]",
          [](Arguments& a) -> std::optional<Command> {
              Autoplay p;
              p.moves = a.count(kMaxAutoplayMoves);
              // The mode may be absent: an empty word matches no branch and leaves
              // GameMode::Current. A further word after the mode is caught by end().
              const std::string_view mode = a.optionalWord();
              if (mode == "classic")
                  p.mode = GameMode::Classic;
              else if (mode == "bomb")
                  p.mode = GameMode::Bomb;
              else if (!mode.empty())
                  a.fail("unknown mode " + inQuotes(mode));
              return p;
          }}},
        {"dump", {"dump", [](Arguments&) -> std::optional<Command> { return Dump{}; }}},
    };
    return table;
}

// Has three outcomes: an empty ParsedLine for a blank or comment-only line, an error without a
// command, or a command without an error.
ParsedLine parse(std::string_view line) {
    // Shown in a message, a NUL byte hides itself and all after it.
    if (const std::size_t nul = line.find('\0'); nul != std::string_view::npos)
        return {std::nullopt, "a NUL byte at column " + std::to_string(nul + 1) + ": a scenario is text"};
    Words words(withoutComment(line));
    const std::string_view name = words.next();
    if (name.empty()) return {};

    const auto& table = syntaxTable();
    const auto found = table.find(name);
    if (found == table.end()) return {std::nullopt, "unknown command " + inQuotes(name.substr(0, 40))};

    Arguments args(name, words, found->second.usage);
    std::optional<Command> command = found->second.parse(args);
    // Runs for every command, so the parsers need not check for extra words themselves; `launch
    // now` fails here although the parser of `launch` ignores its arguments.
    args.end();
    // "bad arguments" covers a parser that returns no command without recording why.
    if (args.failed() || !command) return {std::nullopt, args.failed() ? args.error() : "bad arguments"};
    return {std::move(command), {}};
}

}  // namespace

// The commands copy their text into strings of their own, so the result does not depend on `line`
// after the call.
ParsedLine parseLine(std::string_view line) {
    // Only allocation can fail here.
    return engine::guarded([&] { return parse(line); }, [](const char* what) {
        return ParsedLine{std::nullopt, std::string("cannot parse the line: ") + what};
    });
}

}  // namespace lumo::script
