// The score API's request reader on any body, over a store in memory: every answer is a
// status with a JSON object, and only a request the API accepted reaches the store, with
// a valid player id and a name that passes the check.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ScoreApi.h"

namespace {

class MemoryStore final : public lumo::server::ScoreStore {
public:
    lumo::server::Recorded record(const lumo::server::Submission& s) override {
        if (!lumo::server::validPlayerId(s.player) || !lumo::server::validSubmissionId(s.id)) std::abort();
        if (!s.name.empty() && lumo::server::displayNameProblem(s.name)) std::abort();
        return lumo::server::Recorded::New;
    }
    lumo::server::Board board(GameJournal::Mode, int, const std::string&, int) override { return {}; }
    lumo::server::Board boardUnranked(GameJournal::Mode, int, const std::string&, int) override { return {}; }
    std::vector<lumo::server::ScoreCount> scoreCounts(GameJournal::Mode) override { return {}; }
    int schemaVersion() override { return 1; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryStore store;
    static lumo::server::ScoreApi api(store, {}, nullptr, nullptr);
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const lumo::server::ApiReply reply = api.submit(body, "127.0.0.1");
    if (reply.status < 200 || reply.status > 599) std::abort();
    const nlohmann::json answer = nlohmann::json::parse(reply.body, nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) std::abort();
    // The query parameters of a read, from the same bytes.
    const std::size_t cut = size / 2;
    const lumo::server::ApiReply read =
        api.leaderboard(body.substr(0, cut / 2), body.substr(cut / 2, cut / 2), body.substr(cut), "", "127.0.0.1");
    if (nlohmann::json::parse(read.body, nullptr, false).is_discarded()) std::abort();
    return 0;
}
