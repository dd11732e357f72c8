/*
 * Turns request text into checked values, calls the score store and renders the answer as JSON
 * with an HTTP status. `submit` takes no score from the client: it parses the journal, replays the
 * game and records what the replay yields. `leaderboard` reads the standings around a player and
 * at the top. Both charge the address limiter before any other work, and both turn a StoreError
 * into an error reply.
 */
#include "ScoreApi.h"

#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "model/GameReplay.h"

namespace lumo::server {
namespace {

using nlohmann::json;

// Counts code points, not bytes: 24 of them can take up to 96 bytes of UTF-8.
constexpr std::size_t kMaxNameCodePoints = 24;

std::optional<GameJournal::Mode> modeNamed(std::string_view name) {
    if (name == "classic") return GameJournal::Mode::Classic;
    if (name == "bomb") return GameJournal::Mode::Bomb;
    return std::nullopt;
}

/// A count from a query parameter: empty means `fallback`; none when it is no number in range.
std::optional<int> count(std::string_view text, int fallback, int low, int high) {
    if (text.empty()) return fallback;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "10x" parses as 10 and only the
    // check on `end` refuses it. It skips no leading space, takes no '+', and reports a number too
    // large for int as an error.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
    return value;
}

/// The next code point of valid UTF-8 (shortest form, no surrogates); none when invalid.
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& at) {
    // Where char is signed, a byte such as 0xc3 would be negative and pass for ASCII below; the
    // cast prevents that.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t cp = 0;
    // The smallest code point that needs the chosen length. The bytes 0xc0 0x80 decode to 0, below
    // 0x80, and are refused as an overlong form.
    char32_t least = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xe0) == 0xc0) {
        length = 2, cp = lead & 0x1f, least = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
        length = 3, cp = lead & 0x0f, least = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
        length = 4, cp = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (at + length > text.size()) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80) return std::nullopt;
        // Each continuation byte adds six bits: 0xc3 0xa9 starts with 3, and 3 * 64 + 0x29 gives
        // 0xe9.
        cp = (cp << 6) | (byte(at + i) & 0x3f);
    }
    if (cp < least || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return std::nullopt;
    // `at` moves only past a valid character; after a failure it still points at the bad one.
    at += length;
    return cp;
}

/// Characters that are invisible, steer the text's direction or break lines: a name with
/// them could pass for another player's or reorder the board around it.
bool hidden(char32_t cp) {
    if (cp < 0x20 || (cp >= 0x7f && cp <= 0x9f)) return true;         // control characters
    if (cp == 0x00ad || cp == 0x061c || cp == 0x180e) return true;      // soft hyphen, Arabic mark, Mongolian separator
    if (cp >= 0x200b && cp <= 0x200f) return true;                      // zero widths, direction marks
    if (cp >= 0x2028 && cp <= 0x202e) return true;                      // line and paragraph separators, embeddings
    if (cp >= 0x2060 && cp <= 0x206f) return true;                      // word joiner, isolates, invisible operators
    if (cp == 0xfeff || (cp >= 0xfff9 && cp <= 0xfffb)) return true;    // byte-order mark, annotations
    // The mask ignores the plane, so the last two code points of every plane match: 0x1fffe and
    // 0x1ffff as well as 0xfffe and 0xffff.
    if ((cp & 0xfffe) == 0xfffe || (cp >= 0xfdd0 && cp <= 0xfdef)) return true;  // noncharacters
    if (cp >= 0xe0000 && cp <= 0xe007f) return true;                    // tags
    return false;
}

// The player's id stays out of the JSON; "you" marks the requester's row instead. Without a
// requester no row is marked.
json standingJson(const Standing& s, const std::string& requester) {
    return {{"rank", s.rank}, {"name", s.name}, {"score", s.score}, {"you", !requester.empty() && s.player == requester}};
}

ApiReply storeFailure(const StoreError& e) {
    if (e.diskFull()) return errorReply(507, "the server's disk is full: nothing was recorded, try again later");
    return errorReply(503, "the score database is unavailable: nothing was recorded, try again later");
}

}  // namespace

ApiReply errorReply(int status, const std::string& reason) { return {status, json{{"error", reason}}.dump()}; }

// Upper case is refused, so one hexadecimal value cannot be written as two different players.
bool validPlayerId(std::string_view id) {
    if (id.size() != 32) return false;
    for (const char c : id) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

bool validSubmissionId(std::string_view id) {
    if (id.size() < 16 || id.size() > 64) return false;
    for (const char c : id) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

// Returns the reason for refusing the name, or nothing when it is fine. An empty name is a problem
// here, so a caller for whom the name is optional must skip the call, as `submit` does.
std::optional<std::string> displayNameProblem(std::string_view name) {
    if (name.empty()) return "the name is empty";
    std::size_t at = 0;
    std::size_t points = 0;
    bool visible = false;
    while (at < name.size()) {
        const std::optional<char32_t> cp = nextCodePoint(name, at);
        if (!cp) return "the name is not valid UTF-8";
        if (hidden(*cp)) return "the name holds a control, invisible or direction character";
        // The no-break space (0xa0) and the ideographic space (0x3000) are allowed inside a name,
        // but do not make it visible by themselves.
        if (*cp != ' ' && *cp != 0xa0 && *cp != 0x3000) visible = true;
        // Checked inside the loop, so a long name is given up at its 25th code point.
        if (++points > kMaxNameCodePoints) return "the name is longer than " + std::to_string(kMaxNameCodePoints) + " characters";
    }
    if (!visible) return "the name is only spaces";
    // Comparing bytes is enough: in UTF-8 a 0x20 byte is never part of a longer character.
    if (name.front() == ' ' || name.back() == ' ') return "the name starts or ends with a space";
    return std::nullopt;
}

// The steps run from cheap to costly: limiter, size, JSON, fields, player limiter, journal,
// replay, store. Each refusal returns at once, so nothing reaches the store unless the game
// replayed to its end. A null limiter means no limit.
ApiReply ScoreApi::submit(std::string_view body, const std::string& address) {
    if (perAddress_ != nullptr && !perAddress_->allow(address)) return errorReply(429, "too many requests from this address");
    if (body.size() > limits_.maxBody) return errorReply(413, "the request is larger than " + std::to_string(limits_.maxBody) + " bytes");
    // The last argument turns exceptions off: malformed JSON gives a discarded value, tested on
    // the next line.
    const json request = json::parse(body.begin(), body.end(), nullptr, false);
    if (request.is_discarded() || !request.is_object()) return errorReply(400, "the body is not a JSON object");
    // A missing field and one that is not a string both give null. The pointers lead into
    // `request`, which must stay alive and unchanged while they are used.
    const auto field = [&](const char* key) -> const json* {
        const auto it = request.find(key);
        return it == request.end() || !it->is_string() ? nullptr : &*it;
    };
    const json* submission = field("submission");
    const json* player = field("player");
    const json* journal = field("journal");
    if (submission == nullptr || !validSubmissionId(submission->get_ref<const std::string&>()))
        return errorReply(400, "'submission' must be 16 to 64 letters, digits, '-' or '_'");
    if (player == nullptr || !validPlayerId(player->get_ref<const std::string&>()))
        return errorReply(400, "'player' must be 32 lowercase hexadecimal digits");
    if (journal == nullptr) return errorReply(400, "'journal' must be the game's journal as a string");
    std::string name;
    // An absent name and a null one are both accepted and leave `name` empty; a name sent as "" is
    // refused.
    if (const auto it = request.find("name"); it != request.end() && !it->is_null()) {
        if (!it->is_string()) return errorReply(400, "'name' must be a string");
        name = it->get<std::string>();
        if (auto problem = displayNameProblem(name)) return errorReply(400, *problem);
    }
    const std::string& playerId = player->get_ref<const std::string&>();
    // Comes after the id check, so that only well-formed ids become limiter keys, and before the
    // parse and replay, so that a refused player costs neither.
    if (perPlayer_ != nullptr && !perPlayer_->allow(playerId)) return errorReply(429, "too many submissions from this player");

    const std::string& text = journal->get_ref<const std::string&>();
    const GameJournal::Parsed parsed = GameJournal::parse(text);
    if (!parsed.journal) return errorReply(422, "the journal is refused: " + parsed.error);
    const GameReplay::Outcome outcome = GameReplay::replay(*parsed.journal, {limits_.replayCpu});
    if (!outcome.valid) return errorReply(422, "the replay refused the journal: " + outcome.error);
    // A journal can replay without error and still stop mid-game; such a score is not final.
    if (!outcome.ended) return errorReply(422, "the journal's game is not over");

    // Score and placements are the replay's results, while the journal's text is kept as it was
    // sent.
    const Submission s{submission->get<std::string>(), playerId, name, parsed.journal->mode, outcome.score,
                       outcome.placements, text};
    try {
        const Recorded recorded = store_.record(s);
        if (recorded == Recorded::Conflict) return errorReply(409, "this submission id was used for another game");
        // With both counts 0 the board is asked for nothing but the player's own row. That is the
        // player's best, which can be higher than the game just sent.
        const std::vector<Standing> mine = store_.board(s.mode, 0, s.player, 0).around;
        json reply = {{"submission", s.id},
                      {"mode", GameJournal::modeName(s.mode)},
                      {"score", s.score},
                      {"recorded", recorded == Recorded::New ? "now" : "before"}};
        if (!mine.empty()) reply["best"] = standingJson(mine.front(), s.player);
        // A resend of a game already recorded gets 200 and "before" rather than an error, so a
        // client that lost the first answer can simply repeat the request.
        return {recorded == Recorded::New ? 201 : 200, reply.dump()};
    } catch (const StoreError& e) {
        return storeFailure(e);
    }
}

ApiReply ScoreApi::leaderboard(std::string_view modeText, std::string_view limitText, std::string_view player,
                               std::string_view aroundText, const std::string& address) {
    if (perAddress_ != nullptr && !perAddress_->allow(address)) return errorReply(429, "too many requests from this address");
    const std::optional<GameJournal::Mode> mode = modeNamed(modeText);
    if (!mode) return errorReply(404, "no such leaderboard: the modes are 'classic' and 'bomb'");
    // An absent limit means 10 rows, an absent `around` 3 neighbours. `around` may be 0, but
    // `limit` starts at 1.
    const std::optional<int> limit = count(limitText, 10, 1, limits_.maxTop);
    if (!limit) return errorReply(400, "'limit' must be 1 to " + std::to_string(limits_.maxTop));
    const std::optional<int> around = count(aroundText, 3, 0, limits_.maxAround);
    if (!around) return errorReply(400, "'around' must be 0 to " + std::to_string(limits_.maxAround));
    if (!player.empty() && !validPlayerId(player)) return errorReply(400, "'player' must be 32 lowercase hexadecimal digits");
    const std::string requester(player);
    try {
        const Board board = store_.board(*mode, *limit, requester, *around);
        json top = json::array();
        for (const Standing& s : board.top) top.push_back(standingJson(s, requester));
        // "player" stays null when no id was given or the board has no rows around that player.
        json reply = {{"mode", GameJournal::modeName(*mode)}, {"top", top}, {"player", nullptr}};
        if (!board.around.empty()) {
            json neighbours = json::array();
            json you;
            for (const Standing& s : board.around) {
                neighbours.push_back(standingJson(s, requester));
                // The requester's row is picked out by id, since its place among the neighbours
                // varies: the leader has nobody above.
                if (s.player == requester) you = standingJson(s, requester);
            }
            reply["player"] = {{"rank", you["rank"]}, {"score", you["score"]}, {"around", neighbours}};
        }
        return {200, reply.dump()};
    } catch (const StoreError& e) {
        return storeFailure(e);
    }
}

}  // namespace lumo::server
