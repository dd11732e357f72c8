#pragma once
// Plays a game journal again with the game's own rules, without a scene: the board's
// cells, the tray, the draws of pieces and bombs, the points, the continue and the end,
// in the order the game scenes apply them. What it reaches is the score a leaderboard may
// rank; a move the game would not have taken ends it with a reason.
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "model/BoardRules.h"
#include "model/GameJournal.h"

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

/// The replay's game, move by move: for tools that play games of their own (the server's
/// tests and benchmarks) and must only make moves the game allows.
class Player {
public:
    Player(GameJournal::Mode mode, const GameJournal::Generator& start);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    /// None when the move was made; otherwise why the game refuses it.
    std::optional<std::string> place(int slot, int row, int col);
    std::optional<std::string> takeContinue();
    /// The random sequence picks up elsewhere, as in a resumed game.
    void pickUp(const GameJournal::Generator& g);
    [[nodiscard]] bool fits(int slot, int row, int col) const;
    [[nodiscard]] int traySize() const;
    [[nodiscard]] BoardRules::Footprint piece(int slot) const;
    [[nodiscard]] BoardRules::BoardCells cells() const;
    [[nodiscard]] int score() const;
    /// A bomb has gone off, or no tray piece fits anywhere.
    [[nodiscard]] bool atEnd() const;
    [[nodiscard]] bool continued() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

[[nodiscard]] Outcome replay(const GameJournal::Journal& journal, const Limits& limits = {});

}  // namespace GameReplay
