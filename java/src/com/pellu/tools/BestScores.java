package com.pellu.tools;

/**
 * Where the desktop keeps the best score per leaderboard: in the game's own settings store,
 * under keys of their own, so the scores share its file, lock and durable writes (the host
 * registers these methods when it starts the VM).
 */
final class BestScores {
    private BestScores() {}

    /** The stored best score, or a negative number when there is none. */
    static native int stored(String leaderboardId);

    /** Keeps the score when it beats the stored one, and saves the store. */
    static native void keep(String leaderboardId, int score);
}
