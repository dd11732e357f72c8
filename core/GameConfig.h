#pragma once
// The game's built-in settings, in one place.

namespace GameConfig {

/// Title of the window that launch creates when the host has not made a view.
inline constexpr const char* viewName = "Lumo Block Puzzle";
/// What a window shows while the game starts, as a phone shows its launch screen: the
/// background every screen lays first, under the assets root.
inline constexpr const char* launchPicture = "res/gameui/lumo_bg.jpg";
/// The game's page in the app store: the rate button and the rating dialog open it.
inline constexpr const char* storePageAddress = "https://lumo.example/store/lumo-block-puzzle";
/// Leaderboard that receives the best Classic score.
inline constexpr const char* classicLeaderboardId = "lumo.leaderboard.classic";
/// Leaderboard that receives the best Bomb score.
inline constexpr const char* bombLeaderboardId = "lumo.leaderboard.bomb";
/// Where the rating dialog sends the player's feedback mail.
inline constexpr const char* feedbackAddress = "feedback@lumo.example";

}  // namespace GameConfig
