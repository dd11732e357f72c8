#pragma once
// The JSON API without the HTTP around it: reads a request's parts, checks every one,
// replays a submitted journal and answers with a status and a JSON body. The HTTP server
// (main.cpp) only routes to it, so tests and the fuzz target reach the same code.
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "RateLimiter.h"
#include "ScoreStore.h"

namespace lumo::server {

struct ApiReply {
    int status = 200;
    std::string body;  ///< JSON
};

struct ApiLimits {
    std::size_t maxBody = 96 * 1024;
    std::chrono::microseconds replayCpu{50000};
    int maxTop = 100;
    int maxAround = 10;
};

/// The checks of the request's parts, public for the tests and the fuzz target.
[[nodiscard]] bool validPlayerId(std::string_view id);
[[nodiscard]] bool validSubmissionId(std::string_view id);
/// Why the display name cannot be shown; none when it can.
[[nodiscard]] std::optional<std::string> displayNameProblem(std::string_view name);

class ScoreApi {
public:
    ScoreApi(ScoreStore& store, ApiLimits limits, RateLimiter* perPlayer, RateLimiter* perAddress)
        : store_(store), limits_(limits), perPlayer_(perPlayer), perAddress_(perAddress) {}

    /// POST /api/v1/scores
    ApiReply submit(std::string_view body, const std::string& address);
    /// GET /api/v1/leaderboards/<mode>[?limit=N][&player=ID][&around=N]
    ApiReply leaderboard(std::string_view mode, std::string_view limit, std::string_view player,
                         std::string_view around, const std::string& address);

private:
    ScoreStore& store_;
    ApiLimits limits_;
    RateLimiter* perPlayer_;
    RateLimiter* perAddress_;
};

/// A reply of `status` with {"error": reason}.
[[nodiscard]] ApiReply errorReply(int status, const std::string& reason);

}  // namespace lumo::server
