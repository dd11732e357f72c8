#pragma once
// Finished games for the server's tests and benchmarks, played by the replay's own model
// (which the game tests hold to the real game): a simple player that takes the first fit
// after a random number of fitting cells, and the continue when it is offered.
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/GameJournal.h"
#include "model/GameReplay.h"

namespace played {

struct Game {
    GameJournal::Journal journal;
    int score = 0;
    int placements = 0;
    [[nodiscard]] std::string text() const { return GameJournal::format(journal); }
};

/// Points for a placement: lines first, then how snugly it sits (occupied or edge neighbours).
inline int merit(const BoardRules::BoardCells& cells, const BoardRules::Fit& fit) {
    BoardRules::BoardCells after = cells;
    for (const std::int8_t c : fit.marked) after[static_cast<std::size_t>(c)].occupied = true;
    const int lines = BoardRules::findFullLines(after).count;
    int snug = 0;
    for (const std::int8_t c : fit.marked) {
        const int row = c / 10, col = c % 10;
        for (const auto& [dr, dc] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
            const int r = row + dr, k = col + dc;
            snug += !BoardRules::onBoard(r, k) || after[static_cast<std::size_t>(BoardRules::cellIndex(r, k))].occupied;
        }
    }
    return lines * 1000 + snug;
}

/// A finished game of `mode` from `seed`. For its first `carefulMoves` placements the
/// player takes the one with the most lines and the snuggest fit (a long game), then
/// random fitting ones until the end. The continue is taken when the game offers it.
inline Game play(GameJournal::Mode mode, unsigned seed, int carefulMoves, bool takeContinue = true) {
    Game game;
    const GameJournal::Generator start{seed, 0, {}};
    game.journal = {mode, {GameJournal::Start{start}}};
    GameReplay::Player player(mode, start);
    std::mt19937 choose(seed);
    while (true) {
        if (player.atEnd()) {
            if (!takeContinue || player.continued() || player.takeContinue()) break;
            game.journal.events.emplace_back(GameJournal::Continue{});
            continue;
        }
        const BoardRules::BoardCells cells = player.cells();
        std::vector<GameJournal::Place> options;
        int best = -1;
        GameJournal::Place chosen{};
        for (int slot = 0; slot < player.traySize(); ++slot) {
            for (int cell = 0; cell < kBoardCells; ++cell) {
                const BoardRules::Fit fit = BoardRules::fitAt(cells, player.piece(slot), cell / 10, cell % 10);
                if (!fit.fits) continue;
                options.push_back({slot, cell / 10, cell % 10});
                const int m = merit(cells, fit);
                if (m > best) best = m, chosen = options.back();
            }
        }
        if (options.empty()) break;
        if (game.placements >= carefulMoves) chosen = options[choose() % options.size()];
        player.place(chosen.slot, chosen.row, chosen.col);
        game.journal.events.emplace_back(chosen);
        ++game.placements;
    }
    game.score = player.score();
    game.journal.events.emplace_back(GameJournal::End{game.score});
    return game;
}

}  // namespace played
