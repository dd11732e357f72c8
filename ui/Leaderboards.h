#pragma once
// The leaderboard buttons of the menu and the game-over dialog share one rule: report both
// best scores, then show the boards.
namespace Leaderboards {
void reportBestScoresAndShow();
}
