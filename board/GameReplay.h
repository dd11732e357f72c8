#pragma once
// Plays a game journal again with the game's own rules, without a scene: the board's
// cells, the tray, the draws of pieces and bombs, the points, the continue and the end,
// in the order the game scenes apply them. What it reaches is the score a leaderboard may
// rank; a move the game would not have taken ends it with a reason.
#include <chrono>
#include <optional>
#include <string>

#include "core/GameJournal.h"

namespace GameReplay {

struct Limits {
    /// CPU time of the calling thread the replay may use.
    std::chrono::microseconds cpu{50000};
};

struct Outcome {
    bool valid = false;
    std::string error;  ///< why the journal is refused, with the event's line
    int score = 0;      ///< the score the replay reached (also when refused)
    int placements = 0;
    bool ended = false;  ///< the journal ends a finished game
};

[[nodiscard]] Outcome replay(const GameJournal::Journal& journal, const Limits& limits = {});

}  // namespace GameReplay
