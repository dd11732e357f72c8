package com.pellu.tools;

/**
 * A simulated rewarded video. Loading takes a short while of wall time; showing opens an
 * offer that the host draws from {@link #overlayState()} and answers with {@link #watch()}
 * and {@link #close()}. The game hears 4 when the offer opens, 5 once the video has played
 * to the end and 1 when the offer closes. As a phone's ad service does, it loads a video
 * when the app starts ({@link #preload()}) and the next one as soon as one is shown, so
 * every scene finds one ready without asking first.
 */
public final class RewardVideo {
    public static final int HIDDEN = 0;
    public static final int OFFERED = 1;
    public static final int PLAYING = 2;
    public static final int WATCHED = 3;

    private static final long DEFAULT_LOAD_MILLIS = 500;
    private static final long DEFAULT_PLAY_MILLIS = 3000;

    private static long loadNanos = millisToNanos(DEFAULT_LOAD_MILLIS);
    private static long playNanos = millisToNanos(DEFAULT_PLAY_MILLIS);

    private static boolean loading;
    private static boolean loaded;
    private static long loadStartedAt;
    private static int state = HIDDEN;
    private static long playStartedAt;

    private RewardVideo() {}

    /** How long a load and a video take (defaults: 500 ms and 3000 ms). */
    public static void useTimings(long loadMillis, long playMillis) {
        loadNanos = millisToNanos(loadMillis);
        playNanos = millisToNanos(playMillis);
    }

    static void reset() {
        useTimings(DEFAULT_LOAD_MILLIS, DEFAULT_PLAY_MILLIS);
        loading = false;
        loaded = false;
        state = HIDDEN;
    }

    /** The host calls this once the Java side runs. */
    public static void preload() {
        load();
    }

    static void load() {
        advance();
        if (loading || loaded) return;
        loading = true;
        loadStartedAt = System.nanoTime();
        Console.line("rewarded video: loading");
    }

    static boolean isLoaded() {
        advance();
        return loaded && state == HIDDEN;
    }

    static void show() {
        advance();
        if (state != HIDDEN) {
            Console.line("rewarded video: already showing");
            return;
        }
        PelluJavaBridge.postVideoEvent(PelluJavaBridge.VIDEO_RESET);
        if (!loaded) {
            // Nothing to show: the game hears a close without a reward and goes on.
            Console.line("rewarded video: none loaded");
            PelluJavaBridge.postVideoEvent(PelluJavaBridge.VIDEO_CLOSED);
            load();
            return;
        }
        loaded = false;
        state = OFFERED;
        load();  // the next one, while this one is on screen
    }

    /** HIDDEN, OFFERED, PLAYING or WATCHED; the host polls it once per frame. */
    public static int overlayState() {
        advance();
        return state;
    }

    /** Whole seconds of the video still to play (0 unless PLAYING). */
    public static int secondsLeft() {
        advance();
        if (state != PLAYING) return 0;
        long left = playNanos - (System.nanoTime() - playStartedAt);
        return (int) Math.max(1, (left + 999_999_999L) / 1_000_000_000L);
    }

    public static void watch() {
        advance();
        if (state != OFFERED) return;
        state = PLAYING;
        playStartedAt = System.nanoTime();
        advance();
    }

    /** Closes the offer at any point; a video cut short earns nothing. */
    public static void close() {
        advance();
        if (state == HIDDEN) return;
        state = HIDDEN;
        PelluJavaBridge.postVideoEvent(PelluJavaBridge.VIDEO_CLOSED);
        load();  // the next offer should not wait for a scene to ask
    }

    private static void advance() {
        long now = System.nanoTime();
        if (loading && now - loadStartedAt >= loadNanos) {
            loading = false;
            loaded = true;
        }
        if (state == PLAYING && now - playStartedAt >= playNanos) {
            state = WATCHED;
            PelluJavaBridge.postVideoEvent(PelluJavaBridge.VIDEO_REWARDED);
        }
    }

    private static long millisToNanos(long millis) {
        return Math.min(Math.max(0, millis), Long.MAX_VALUE / 1_000_000L) * 1_000_000L;
    }
}
