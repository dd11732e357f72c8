/*
 * Stores integer and byte-string settings as line-based text and reads that text back, saving what
 * it can from a damaged copy. The writer emits a header, one record per line with its key
 * percent-escaped, and a final line holding a CRC-32 of what precedes it. The reader splits the
 * text into lines, checks that sum, then the header, then each record, and sorts the outcome into
 * damaged, newer or merely flawed, with a reason in words. Both sides share the header, the
 * checksum prefix and the set of plain key bytes, so they must change together.
 */
#include "engine/settings_text.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <utility>

#include "engine/hex.h"

namespace engine {
namespace {

constexpr std::string_view kHeader = "lumo-settings 1";
constexpr std::string_view kVersionPrefix = "lumo-settings ";
constexpr std::string_view kChecksumPrefix = "checksum ";
constexpr char kHexDigits[] = "0123456789abcdef";

// Entry i is what eight shift steps make of byte i. For 128, seven steps shift it down to 1 and
// the eighth leaves the polynomial 0xEDB88320 itself.
constexpr std::array<std::uint32_t, 256> makeCrcTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1U) != 0 ? 0xEDB88320U ^ (c >> 1U) : c >> 1U;
        table[i] = c;
    }
    return table;
}
constexpr auto kCrcTable = makeCrcTable();

// Bytes may arrive in any split: the reader adds line by line, the writer adds the whole text, and
// both get the same sum. value() leaves the running state alone, so it can be called repeatedly.
class Crc32 {
public:
    void add(std::string_view bytes) {
        for (char ch : bytes) c_ = kCrcTable[(c_ ^ static_cast<unsigned char>(ch)) & 0xFFU] ^ (c_ >> 8U);
    }
    [[nodiscard]] std::uint32_t value() const { return c_ ^ 0xFFFFFFFFU; }

private:
    std::uint32_t c_ = 0xFFFFFFFFU;
};

// Space, newline and '%' must stay out of this set. Escaped keys then can't break the field split,
// end a line or look like an escape of their own.
bool isPlainKeyByte(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-';
}

void appendKey(std::string& out, const std::string& key) {
    for (char ch : key) {
        const auto c = static_cast<unsigned char>(ch);
        if (isPlainKeyByte(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back("0123456789ABCDEF"[c >> 4U]);
            out.push_back("0123456789ABCDEF"[c & 0xFU]);
        }
    }
}

// Undoes appendKey: "a%20b" becomes "a b". A raw byte that should have been escaped fails the
// whole key, but a needless escape passes, so "%41" and "A" are the same key.
std::optional<std::string> decodeKey(std::string_view text) {
    std::string key;
    key.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (isPlainKeyByte(c)) {
            key.push_back(text[i]);
            continue;
        }
        // The remaining length counts the '%' itself, so at least 3 keeps both digit reads inside
        // the text; "a%2" leaves 2 and is refused.
        if (c != '%' || text.size() - i < 3) return std::nullopt;
        const int hi = hexDigitValue(text[i + 1]);
        const int lo = hexDigitValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        key.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return key;
}

// The whole text must be the number: "12x" stops short of the end and fails, as do an empty text,
// a leading '+' or space, and a value outside int.
std::optional<int> decodeInt(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<std::uint32_t> decodeChecksum(std::string_view digits) {
    // Eight digits of four bits fill the 32-bit value exactly, so the sum below can't overflow and
    // a shortened checksum is refused.
    if (digits.size() != 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        const int v = hexDigitValue(c);
        if (v < 0) return std::nullopt;
        value = value * 16U + static_cast<std::uint32_t>(v);
    }
    return value;
}

/// Splits "a b c" into exactly three fields; fields may be empty (an empty key or value).
bool splitThree(std::string_view line, std::array<std::string_view, 3>& fields) {
    const std::size_t first = line.find(' ');
    if (first == std::string_view::npos) return false;
    const std::size_t second = line.find(' ', first + 1);
    if (second == std::string_view::npos || line.find(' ', second + 1) != std::string_view::npos)
        return false;
    // For "int volume 80" the spaces are at 3 and 10, so the middle field is 6 characters from
    // index 4. Two spaces in a row give an empty middle field.
    fields = {line.substr(0, first), line.substr(first + 1, second - first - 1), line.substr(second + 1)};
    return true;
}

// The text is a view into the caller's buffer, without its line break, and is valid only as long
// as that buffer.
struct Line {
    std::string_view text;
    bool whole = true;  ///< ended with a newline
};

/// The file's lines with the harmless flaws taken off, each flaw named once in `flaws`.
std::vector<Line> harmlessLines(std::string_view text, std::string& flaws) {
    auto note = [&flaws](std::string_view flaw) {
        if (flaws.find(flaw) != std::string::npos) return;
        if (!flaws.empty()) flaws += ", ";
        flaws += flaw;
    };
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t end = text.find('\n', pos);
        Line line{text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos),
                  end != std::string_view::npos};
        // A newline closes a line and doesn't open another, so "a\nb\n" gives two lines, not
        // three.
        pos = end == std::string_view::npos ? text.size() : end + 1;
        if (!line.text.empty() && line.text.back() == '\r') {
            line.text.remove_suffix(1);
            note("CRLF line endings");
        }
        lines.push_back(line);
    }
    // Runs after the '\r' has been stripped, so a trailing "\r\n" counts as blank too. The newline
    // check below then looks at the last line that has text.
    while (!lines.empty() && lines.back().text.empty()) {
        lines.pop_back();
        note("trailing blank lines");
    }
    if (!lines.empty() && !lines.back().whole) note("no final newline");
    return lines;
}

/// Whether a header names a later version of the format than this build writes.
bool namesNewerVersion(std::string_view header) {
    // "lumo-settings 2" is newer; "lumo-settings 1" and "lumo-settings 2b" are not, the latter
    // because decodeInt refuses it.
    if (header.substr(0, kVersionPrefix.size()) != kVersionPrefix) return false;
    const auto version = decodeInt(header.substr(kVersionPrefix.size()));
    return version && *version > 1;
}

// Unknown is kept apart from Malformed because, in a file that is otherwise sound, it means a
// newer format and not damage.
enum class RecordResult { Read, Unknown, Malformed };

// Stores an entry only once its key and value have both decoded, so a bad line leaves `out`
// untouched. `problem` is set for every result except Read.
RecordResult readRecord(std::string_view line, SettingsText& out, std::string& problem) {
    std::array<std::string_view, 3> fields;
    // The space is part of the comparison, so "integer a 5" is not taken for an int record but
    // goes on to be reported as an unknown kind.
    const bool known = line.substr(0, 4) == "int " || line.substr(0, 6) == "bytes ";
    if (!known) {
        const std::size_t space = line.find(' ');
        const std::string_view kind = line.substr(0, space);
        const bool wordLike =
            !kind.empty() && kind.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string_view::npos;
        problem = wordLike ? "unknown record kind '" + std::string(kind) + "'" : "malformed";
        return wordLike ? RecordResult::Unknown : RecordResult::Malformed;
    }
    if (!splitThree(line, fields)) {
        problem = "malformed";
        return RecordResult::Malformed;
    }
    const auto key = decodeKey(fields[1]);
    if (!key) {
        problem = "malformed key";
        return RecordResult::Malformed;
    }
    if (fields[0] == "int") {
        const auto value = decodeInt(fields[2]);
        if (!value) {
            problem = "not a 32-bit integer";
            return RecordResult::Malformed;
        }
        // emplace never overwrites, so the first value of a repeated key stays. Integers and blobs
        // are separate containers, and one key may appear in both.
        if (!out.ints.emplace(*key, *value).second) {
            problem = "duplicate key";
            return RecordResult::Malformed;
        }
        return RecordResult::Read;
    }
    auto value = parseHexBytes(fields[2]);
    if (!value) {
        problem = "malformed hex";
        return RecordResult::Malformed;
    }
    if (!out.blobs.emplace(*key, std::move(*value)).second) {
        problem = "duplicate key";
        return RecordResult::Malformed;
    }
    return RecordResult::Read;
}

}  // namespace

SettingsText readSettingsText(std::string_view text) {
    SettingsText out;
    std::string flaws;
    const std::vector<Line> lines = harmlessLines(text, flaws);
    if (lines.empty()) {
        out.state = SettingsTextState::Damaged;
        out.reason = "truncated (empty)";
        return out;
    }
    // The checksum line comes last, so a file cut short anywhere loses it; it covers the
    // text as written, which the harmless flaws do not change.
    const std::string_view last = lines.back().text;
    const bool hasChecksum = last.substr(0, kChecksumPrefix.size()) == kChecksumPrefix;
    std::string damage;
    std::size_t end = lines.size();
    if (hasChecksum) {
        --end;
        const auto stored = decodeChecksum(last.substr(kChecksumPrefix.size()));
        Crc32 crc;
        // Each line gets a plain "\n" back, so a file converted to CRLF still matches the sum the
        // writer took.
        for (std::size_t i = 0; i < end; ++i) {
            crc.add(lines[i].text);
            crc.add("\n");
        }
        if (!stored)
            damage = "malformed checksum line";
        else if (*stored != crc.value())
            damage = "checksum mismatch";
    } else {
        damage = "no checksum line";
        // "int volume 80" cut to "int volume 8" would still parse, with the wrong value, so an
        // unfinished last line is not read.
        if (!lines.back().whole) --end;  // cut short: its end may be missing
    }

    // "Newer" needs a checksum that holds: one flipped bit in the header is damage, and
    // taking it for a newer build's file would stop every save for good.
    const bool newerHeader = namesNewerVersion(lines.front().text);
    // Returns before the record loop, so a sound file of a newer format hands back no entries.
    if (newerHeader && damage.empty()) {
        out.state = SettingsTextState::Newer;
        out.reason = "of a newer format ('" + std::string(lines.front().text) + "')";
        return out;
    }

    // Every line that is a whole record by itself is read, whatever the rest holds.
    std::size_t begin = 0;
    if (lines.front().text == kHeader || newerHeader) {
        begin = 1;
    } else if (damage.empty()) {
        damage = "unknown header";
    }
    // With an unknown header `begin` stays 0 and the first line is tried as a record too. Only the
    // first damage found is reported, but reading goes on to the end.
    std::string unknownKind;
    for (std::size_t i = begin; i < end; ++i) {
        std::string problem;
        const std::string_view line = lines[i].text;
        const RecordResult result = line.empty() ? RecordResult::Malformed : readRecord(line, out, problem);
        if (result == RecordResult::Unknown && unknownKind.empty()) unknownKind = problem;
        if (result == RecordResult::Malformed && damage.empty())
            damage = "line " + std::to_string(i + 1) + ": " + (line.empty() ? "blank" : problem);
    }

    // Damage outranks an unknown kind, which outranks flaws. If none was found, the state and
    // reason keep their initial values.
    if (!damage.empty()) {
        out.state = SettingsTextState::Damaged;
        out.reason = (hasChecksum ? "corrupt (" : "truncated (") + damage + ")";
    } else if (!unknownKind.empty()) {
        out.state = SettingsTextState::Newer;
        out.reason = "of a newer format (" + unknownKind + ")";
    } else if (!flaws.empty()) {
        out.state = SettingsTextState::Flawed;
        out.reason = "read whole despite " + flaws;
    }
    return out;
}

std::string writeSettingsText(const SettingsInts& ints, const SettingsBlobs& blobs) {
    std::string out;
    // Upper bounds, so the string need not grow: an escaped byte takes 3 characters, an int record
    // at most 17 besides its key, and a bytes record 8 besides key and digits. The 32 covers the
    // header's newline and the 19-character checksum line.
    std::size_t estimate = kHeader.size() + 32;
    for (const auto& [key, value] : ints) estimate += key.size() * 3 + 20;
    for (const auto& [key, value] : blobs) estimate += key.size() * 3 + value.size() * 2 + 8;
    out.reserve(estimate);

    out.append(kHeader).push_back('\n');
    for (const auto& [key, value] : ints) {
        out.append("int ");
        appendKey(out, key);
        out.push_back(' ');
        out.append(std::to_string(value)).push_back('\n');
    }
    for (const auto& [key, value] : blobs) {
        out.append("bytes ");
        appendKey(out, key);
        out.push_back(' ');
        for (unsigned char b : value) {
            out.push_back(kHexDigits[b >> 4U]);
            out.push_back(kHexDigits[b & 0xFU]);
        }
        out.push_back('\n');
    }
    Crc32 crc;
    crc.add(out);
    out.append(kChecksumPrefix);
    // Highest digit first and always eight of them, as decodeChecksum demands: 0x1f is written as
    // 0000001f.
    for (int shift = 28; shift >= 0; shift -= 4)
        out.push_back(kHexDigits[(crc.value() >> static_cast<unsigned>(shift)) & 0xFU]);
    out.push_back('\n');
    return out;
}

}  // namespace engine
