package com.pellu.tools;

/**
 * What the online leaderboards keep through the host, on the game thread only: the journal
 * of each mode's best game, texts of their own in the settings store (keys start "online."),
 * and the lines the leaderboards overlay shows under the local best.
 */
final class OnlineStore {
    private OnlineStore() {}

    /** The best game's journal of Classic (0) or Bomb (1); null when there is none. */
    static native String bestJournal(int bomb);

    /** The text kept under the key; null or empty when there is none. */
    static native String text(String key);

    /** Keeps the text under the key (empty forgets it) and saves the store. */
    static native void keep(String key, String value);

    /** The score server the host was told to use (lumo --leaderboard-server); empty for none. */
    static native String serverAddress();

    /**
     * Counts requests handed to the network thread (+1) and answers taken in (-1): while some
     * are awaited the host keeps stepping frames, so the answers arrive without a click.
     */
    static native void awaiting(int change);

    /** Lines ('\n' between them) for the overlay, shown while it is open. */
    static native void showBoard(String lines);
}
