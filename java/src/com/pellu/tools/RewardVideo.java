package com.pellu.tools;

/**
 * A simulated rewarded video. Loading takes a short while of wall time; showing plays the
 * video at once (the player already chose to watch it in the game's own dialog), the host
 * drawing it from {@link #overlayState()}. Once it has played, "Reward earned!" shows for a
 * moment and the video closes by itself; {@link #close()} ends it early. The game hears 4
 * when the video starts, 5 once it has played to the end and 1 when it closes. As a phone's
 * ad service does, it loads a video when the app starts ({@link #preload()}) and the next
 * one as soon as one is shown, so every scene finds one ready without asking first.
 */
public final class RewardVideo {
    public static final int HIDDEN = 0;
    public static final int PLAYING = 2;
    public static final int WATCHED = 3;

    private static final long DEFAULT_LOAD_MILLIS = 500;
    private static final long DEFAULT_PLAY_MILLIS = 3000;
    private static final long DEFAULT_EARNED_MILLIS = 1200;

    private static long loadNanos = millisToNanos(DEFAULT_LOAD_MILLIS);
    private static long playNanos = millisToNanos(DEFAULT_PLAY_MILLIS);
    private static long earnedNanos = millisToNanos(DEFAULT_EARNED_MILLIS);

    private static boolean loading;
    private static boolean loaded;
    private static long loadStartedAt;
    private static int state = HIDDEN;
    private static long playStartedAt;
    private static long watchedAt;

    private RewardVideo() {}

    /**
     * How long a load and a video take and how long "Reward earned!" shows before the video
     * closes (defaults: 500 ms, 3000 ms and 1200 ms).
     */
    public static void useTimings(long loadMillis, long playMillis, long earnedMillis) {
        loadNanos = millisToNanos(loadMillis);
        playNanos = millisToNanos(playMillis);
        earnedNanos = millisToNanos(earnedMillis);
    }

    static void reset() {
        useTimings(DEFAULT_LOAD_MILLIS, DEFAULT_PLAY_MILLIS, DEFAULT_EARNED_MILLIS);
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
        state = PLAYING;
        playStartedAt = System.nanoTime();
        load();  // the next one, while this one is on screen
        advance();
    }

    /** HIDDEN, PLAYING or WATCHED; the host polls it once per frame. */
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

    /** Closes the video at any point; one cut short earns nothing. */
    public static void close() {
        advance();
        if (state != HIDDEN) finish();
    }

    private static void finish() {
        state = HIDDEN;
        PelluJavaBridge.postVideoEvent(PelluJavaBridge.VIDEO_CLOSED);
        load();  // the next video should not wait for a scene to ask
    }

    private static void advance() {
        long now = System.nanoTime();
        if (loading && now - loadStartedAt >= loadNanos) {
            loading = false;
            loaded = true;
        }
        if (state == PLAYING && now - playStartedAt >= playNanos) {
            state = WATCHED;
            watchedAt = now;
            PelluJavaBridge.postVideoEvent(PelluJavaBridge.VIDEO_REWARDED);
        }
        if (state == WATCHED && now - watchedAt >= earnedNanos) finish();
    }

    private static long millisToNanos(long millis) {
        return Math.min(Math.max(0, millis), Long.MAX_VALUE / 1_000_000L) * 1_000_000L;
    }
}
