package com.pellu.tools;

/**
 * The player's best score per leaderboard, kept by the host in the game's settings store
 * ({@link BestScores}), so --settings, the store's lock and its durable writes hold for them
 * too. Showing them asks the host to lay them over the window ({@link #takeShowRequest()},
 * {@link #best}).
 */
public final class Leaderboards {
    /** What {@link #best} answers for a leaderboard without a score. */
    public static final int NO_SCORE = -1;
    /** The game's two leaderboards, which the global boards rank. */
    static final String CLASSIC_ID = "lumo.leaderboard.classic";
    static final String BOMB_ID = "lumo.leaderboard.bomb";

    private static boolean showRequested;

    private Leaderboards() {}

    static void report(String leaderboardId, int score) {
        if (leaderboardId == null) {
            Console.line("leaderboards: a score without a leaderboard id is dropped");
            return;
        }
        try {
            BestScores.keep(leaderboardId, score);
        } catch (UnsatisfiedLinkError noHost) {
            Console.line("leaderboards: no host keeps the scores; " + leaderboardId + " dropped");
            return;
        }
        if (leaderboardId.equals(CLASSIC_ID) || leaderboardId.equals(BOMB_ID)) {
            OnlineBoard.reported(leaderboardId.equals(BOMB_ID) ? 1 : 0, score);
        }
    }

    static void show() {
        showRequested = true;
        Console.line("leaderboards: shown");
    }

    /** 1 once after each show (the host then lays the scores over the window), else 0. */
    public static int takeShowRequest() {
        OnlineBoard.pump();
        if (showRequested) OnlineBoard.showRequested();
        int requested = showRequested ? 1 : 0;
        showRequested = false;
        return requested;
    }

    /** The best score kept for the leaderboard, or {@link #NO_SCORE}. */
    public static int best(String leaderboardId) {
        if (leaderboardId == null) return NO_SCORE;
        try {
            int score = BestScores.stored(leaderboardId);
            return score >= 0 ? score : NO_SCORE;
        } catch (UnsatisfiedLinkError noHost) {
            return NO_SCORE;
        }
    }

    static void reset() {
        showRequested = false;
        OnlineBoard.reset();
    }
}
