#pragma once
// What the app's Java side tells the game, as plain calls: the exported native methods
// (java_entry/JavaNativeMethods.h) forward to these, and the runner and the tests call them
// directly. They do their work at once on the calling thread, which must be the game
// thread: no locks.
namespace GameEntryPoints {

/// Codes of a video event.
inline constexpr int kVideoClosed = 1;
inline constexpr int kVideoReset = 4;
inline constexpr int kVideoRewarded = 5;

/// Rewarded-video progress: 4 reset, 5 reward earned, 1 closed; other codes are ignored.
void videoEvent(int code);
/// Ends the engine's main loop.
void quitRequested();
/// Counts an advertisement click in the setting "clickAdsNum".
void adClicked();

}  // namespace GameEntryPoints
