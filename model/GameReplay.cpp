/*
 * Plays a recorded game through the shared board rules and stops at the first event they refuse.
 * `replay` feeds journal events to a Game, while Player exposes the same Game one call at a time,
 * so both take identical decisions. Piece draws and the choice of the next bomb use one random
 * sequence, so an extra, missing or reordered draw changes everything dealt afterwards. A game has
 * to begin before it takes moves, because that seeds the sequence and fills the tray.
 */
#include "model/GameReplay.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <memory>
#include <type_traits>
#include <vector>

#include "model/BoardRules.h"
#include "model/CheckedMath.h"
#include "model/GameRandom.h"
#include "model/PendingTileManager.h"

namespace GameReplay {
namespace {

using namespace GameJournal;

// In Bomb mode, each fifth move that completes no line turns an occupied cell into a bomb.
constexpr int kMovesPerBomb = 5;

// Counts only time this thread spends running, so a busy machine does not use up a replay's
// budget. Nanoseconds are cut down to whole microseconds: 1999 ns counts as 1.
std::chrono::microseconds threadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) +
           std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::nanoseconds(now.tv_nsec));
}

// The shape pointer leads into the manager's catalogue, so a piece must not outlive the Game that
// dealt it.
struct Piece {
    const LumoPendingHead* shape = nullptr;
    BoardRules::Footprint footprint;
    int tiles = 0;
};

// Scans row by row and anchors the footprint on the first tile met. The plus of group 11 has its
// anchor at row 0, column 2 and counts 5 tiles.
Piece pieceOf(const LumoPendingHead* shape) {
    Piece piece{shape, {shape, 0, 0}, 0};
    bool anchored = false;
    for (int r = 0; r < LumoPendingHead::kSize; ++r) {
        for (int c = 0; c < LumoPendingHead::kSize; ++c) {
            if (!shape->hasTile(r, c)) continue;
            if (!anchored) piece.footprint = {shape, r, c};
            anchored = true;
            ++piece.tiles;
        }
    }
    return piece;
}

class Game {
public:
    // The catalogue is built once here and not in `begin`, since rebuilding it would leave the
    // tray's shape pointers dangling.
    explicit Game(Mode mode) : bomb_(mode == Mode::Bomb), shapes_(random_) { shapes_.init(); }

    // The sequence is set before the three deals because they draw from it. At score 0 the scaled
    // score is 0 too, so the opening tray comes from groups 0 to 8 only.
    void begin(const Generator& g) {
        cells_ = {};
        score_ = 0;
        movesSinceBomb_ = 0;
        exploded_ = false;
        continued_ = false;
        tray_.clear();
        pickUp(g);
        for (int slot = 0; slot < kTraySize; ++slot) deal();
    }

    // Rebuilds the sequence from its seed and drops the draws already made: with 12 draws, the
    // next value is the thirteenth. The history must come along, since a recent big shape changes
    // how the next group is drawn. Board, tray and score stay.
    void pickUp(const Generator& g) {
        random_ = GameRandom::Generator(g.seed);
        random_.skip(g.draws);
        shapes_.setHistory(g.history);
    }

    // All refusals come before the first change, so a refused move leaves the game as it was.
    std::optional<std::string> place(const Place& p) {
        if (exploded_) return "a bomb has gone off: the game takes no move";
        // The cast turns a negative slot into a huge number, so this one test covers both ends of
        // the range.
        if (static_cast<std::size_t>(p.slot) >= tray_.size())
            return "the tray has no piece in slot " + std::to_string(p.slot);
        // A copy, because the tray entry is erased below while the tile count is still needed for
        // the points.
        const Piece piece = tray_[static_cast<std::size_t>(p.slot)];
        const BoardRules::Fit fit = BoardRules::fitAt(cells_, piece.footprint, p.row, p.col);
        if (!fit.fits)
            return "the piece of slot " + std::to_string(p.slot) + " does not fit at row " +
                   std::to_string(p.row) + ", column " + std::to_string(p.col);
        for (const std::int8_t cell : fit.marked)
            cells_[static_cast<std::size_t>(cell)] = BoardCell{.occupied = true};
        // The placed piece leaves, the others close up and the new one is dealt on the
        // score before the move's points, as the scene does.
        tray_.erase(tray_.begin() + p.slot);
        // Comes before the lines are cleared and before any bomb is drawn, which fixes the order
        // in which the sequence is used.
        deal();
        // Full rows and columns are found together before any cell is emptied; clearing one first
        // would break a line that crosses it.
        const BoardRules::FullLines lines = BoardRules::findFullLines(cells_);
        for (const std::int8_t cell : lines.cells) cells_[static_cast<std::size_t>(cell)] = BoardCell{};
        score_ = checked::saturatingAdd(score_, BoardRules::movePoints(lines.count, piece.tiles));
        // A move that completes a line spares the bombs: none ticks and the count towards the next
        // one stands still.
        if (lines.count == 0 && bomb_) countDownBombs();
        return std::nullopt;
    }

    // Allowed once, and only at the end of a game. The tray stays and nothing is drawn, so the
    // sequence continues where it was.
    std::optional<std::string> takeContinue() {
        if (continued_) return std::string("a second continue in one game");
        if (!atEnd()) return std::string("a continue while the game goes on");
        continued_ = true;
        for (int row = 0; row < kBoardRows; ++row) {
            for (int col = 0; col < kBoardCols; ++col) {
                BoardCell& cell = cells_[static_cast<std::size_t>(BoardRules::cellIndex(row, col))];
                // Rows 3 and 4 with columns 3 to 5 cover 20 + 30 - 6 = 44 cells. In Bomb mode the
                // bombs outside this cross go as well.
                const bool cross = row == 3 || row == 4 || (col >= 3 && col <= 5);
                if (cell.occupied && (cross || (bomb_ && cell.bomb))) cell = BoardCell{};
            }
        }
        // Left set, this would keep `atEnd` true and make `place` refuse every further move.
        exploded_ = false;
        return std::nullopt;
    }

    /// A bomb has gone off, or no tray piece fits anywhere.
    [[nodiscard]] bool atEnd() const {
        if (exploded_) return true;
        // An empty tray counts as the end too, since `none_of` is true for an empty range.
        return std::none_of(tray_.begin(), tray_.end(), [&](const Piece& piece) {
            return BoardRules::findFit(cells_, piece.footprint).cell.has_value();
        });
    }

    [[nodiscard]] int score() const { return score_; }
    // Looks at the board and tray alone, so it can be true after an explosion, when `place` takes
    // no move.
    [[nodiscard]] bool fits(int slot, int row, int col) const {
        if (static_cast<std::size_t>(slot) >= tray_.size()) return false;
        return BoardRules::fitAt(cells_, tray_[static_cast<std::size_t>(slot)].footprint, row, col).fits;
    }
    [[nodiscard]] int traySize() const { return static_cast<int>(tray_.size()); }
    // Throws std::out_of_range for a slot the tray does not have, where `fits` answers false.
    [[nodiscard]] BoardRules::Footprint piece(int slot) const {
        return tray_.at(static_cast<std::size_t>(slot)).footprint;
    }
    [[nodiscard]] bool exploded() const { return exploded_; }
    [[nodiscard]] bool continued() const { return continued_; }

private:
    // Uses three draws, or four when a big shape is in the recent history. A null shape leaves the
    // tray one piece shorter.
    void deal() {
        const LumoPendingHead* shape = shapes_.drawShape(score_, random_);
        if (shape != nullptr) tray_.push_back(pieceOf(shape));
    }

    // An explosion does not cut this short: the other bombs still tick and a new one may still be
    // drawn.
    void countDownBombs() {
        for (BoardCell& cell : cells_) {
            if (!cell.occupied || !cell.bomb) continue;
            cell.countDown();
            if (cell.bombCount < 1) exploded_ = true;
        }
        if (movesSinceBomb_ == 2147483647) movesSinceBomb_ %= kMovesPerBomb;
        ++movesSinceBomb_;
        if (movesSinceBomb_ % kMovesPerBomb != 0) return;
        // Kept in cell order because the draw picks by position: with 7 candidates a draw of 23
        // takes index 2, the third occupied cell. Existing bombs are candidates too.
        std::vector<std::size_t> candidates;
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            if (cells_[i].occupied) candidates.push_back(i);
        }
        if (candidates.empty()) {
            movesSinceBomb_ = kMovesPerBomb - 1;  // the next move without a line draws again
            return;
        }
        movesSinceBomb_ = 0;
        BoardCell& chosen = cells_[candidates[static_cast<std::size_t>(random_.next()) % candidates.size()]];
        // Made after the countdown loop, so a new bomb does not tick on the move that creates it.
        chosen.becomeBomb();
    }

public:
    [[nodiscard]] const BoardCells& cells() const { return cells_; }

private:
    bool bomb_;
    // Must stay declared before `shapes_`, whose constructor binds a reference to it.
    GameRandom::Generator random_;
    PendingTileManager shapes_;  // draws from random_
    BoardCells cells_{};
    std::vector<Piece> tray_;
    int score_ = 0;
    // Stays within 0 to 4 between moves.
    int movesSinceBomb_ = 0;
    bool exploded_ = false;
    bool continued_ = false;
};

}  // namespace

struct Player::Impl {
    explicit Impl(Mode mode) : game(mode) {}
    Game game;
};

Player::Player(Mode mode, const Generator& start) : impl_(std::make_unique<Impl>(mode)) {
    impl_->game.begin(start);
}
// Defined here because `unique_ptr` needs the complete Impl to delete it.
Player::~Player() = default;
std::optional<std::string> Player::place(int slot, int row, int col) {
    return impl_->game.place({slot, row, col});
}
std::optional<std::string> Player::takeContinue() {
    return impl_->game.takeContinue();
}
void Player::pickUp(const Generator& g) {
    impl_->game.pickUp(g);
}
int Player::score() const {
    return impl_->game.score();
}
bool Player::fits(int slot, int row, int col) const {
    return impl_->game.fits(slot, row, col);
}
int Player::traySize() const {
    return impl_->game.traySize();
}
BoardRules::Footprint Player::piece(int slot) const {
    return impl_->game.piece(slot);
}
// Returns a copy, so later moves do not alter a board the caller holds.
BoardRules::BoardCells Player::cells() const {
    return impl_->game.cells();
}
bool Player::atEnd() const {
    return impl_->game.atEnd();
}
bool Player::continued() const {
    return impl_->game.continued();
}

// A journal without an end event can still be valid; `ended` then stays false and the score is the
// one reached so far.
Outcome replay(const Journal& journal, const Limits& limits) {
    Outcome outcome;
    const std::chrono::microseconds deadline = threadCpuTime() + limits.cpu;
    Game game(journal.mode);
    for (std::size_t i = 0; i < journal.events.size(); ++i) {
        const auto refuse = [&](const std::string& why) {
            outcome.error = "line " + std::to_string(i + 2) + ": " + why;
            outcome.score = game.score();
            return outcome;
        };
        // The clock is read once in 64 events, first at index 63, to keep its cost low.
        if (i % 64 == 63 && threadCpuTime() > deadline) return refuse("the replay ran out of time");
        const Event& event = journal.events[i];
        std::optional<std::string> refused;
        if (const auto* start = std::get_if<Start>(&event)) {
            if (i != 0) return refuse("a second start");
            game.begin(start->generator);
        } else if (i == 0) {
            return refuse("the first event is not a start");
        } else if (const auto* resume = std::get_if<Resume>(&event)) {
            game.pickUp(resume->generator);
        } else if (const auto* place = std::get_if<Place>(&event)) {
            refused = game.place(*place);
            ++outcome.placements;
        } else if (std::holds_alternative<Continue>(event)) {
            refused = game.takeContinue();
        } else if (const auto* end = std::get_if<End>(&event)) {
            if (i + 1 != journal.events.size()) return refuse("an event after the end");
            if (!game.atEnd()) return refuse("the game ends while a piece still fits");
            // The claimed score is only compared; the outcome always carries the replayed one.
            if (end->score != game.score())
                return refuse("the journal claims " + std::to_string(end->score) +
                              " points, the replay reaches " + std::to_string(game.score()));
            outcome.ended = true;
        }
        if (refused) return refuse(*refused);
    }
    outcome.valid = true;
    outcome.score = game.score();
    return outcome;
}

}  // namespace GameReplay
