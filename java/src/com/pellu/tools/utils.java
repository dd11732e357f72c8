package com.pellu.tools;

import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * The static methods the native game calls, for the desktop: advertising is simulated,
 * leaderboards live in a local file and addresses go to the desktop's opener.
 * Called on the game thread only.
 */
public final class utils {
    /** The desktop shows no banner, so the scenes leave no room for one. */
    static final int BANNER_HEIGHT_PIXELS = 0;

    private static final boolean RECORDING = Boolean.getBoolean("lumo.java.recordCalls");
    private static final List<String> calls = new ArrayList<>();

    private utils() {}

    public static void playAd() {
        record("playAd");
        Console.line("banner: shown");
    }

    public static void HideBanner() {
        record("HideBanner");
        Console.line("banner: hidden");
    }

    public static int isZh() {
        record("isZh");
        return "zh".equals(Locale.getDefault().getLanguage()) ? 1 : 0;
    }

    public static void showLeaderboards() {
        record("showLeaderboards");
        Leaderboards.show();
    }

    public static void reportScore(String leaderboardId, int score) {
        record("reportScore", leaderboardId, score);
        Leaderboards.report(leaderboardId, score);
    }

    public static void incrementAchievement(String achievementId, int steps) {
        record("incrementAchievement", achievementId, steps);
        Achievements.increment(achievementId, steps);
    }

    public static void unlockAchievement(String achievementId) {
        record("unlockAchievement", achievementId);
        Achievements.unlock(achievementId);
    }

    public static void showAchievements() {
        record("showAchievements");
        Achievements.print();
    }

    public static void prepareFullAd() {
        record("prepareFullAd");
        Console.line("interstitial: loading");
    }

    public static void showFullAd() {
        record("showFullAd");
        Console.line("interstitial: shown");
    }

    public static void openURL(String address) {
        record("openURL", address);
        DesktopOpener.open(address);
    }

    public static void loadRewardAd() {
        record("loadRewardAd");
        RewardVideo.load();
    }

    public static void showRewardAd() {
        record("showRewardAd");
        RewardVideo.show();
    }

    public static int isVideoAdLoaded() {
        record("isVideoAdLoaded");
        return RewardVideo.isLoaded() ? 1 : 0;
    }

    public static int isSignIn() {
        record("isSignIn");
        return BANNER_HEIGHT_PIXELS;
    }

    /**
     * The calls since the last take, as "name arg arg" with strings quoted; empty unless
     * the VM runs with -Dlumo.java.recordCalls=true (tests do).
     */
    public static String[] takeCalls() {
        String[] taken = calls.toArray(new String[0]);
        calls.clear();
        return taken;
    }

    /** Back to the state of a fresh process: no calls recorded, nothing posted, no video. For tests. */
    public static void resetForTests() {
        calls.clear();
        PelluJavaBridge.discardPending();
        RewardVideo.reset();
        Leaderboards.reset();
        DesktopOpener.reset();
    }

    private static void record(String name, Object... args) {
        if (!RECORDING) return;
        StringBuilder line = new StringBuilder(name);
        for (Object arg : args) {
            line.append(' ');
            if (arg instanceof String) {
                line.append('"').append(arg).append('"');
            } else {
                line.append(arg);
            }
        }
        calls.add(line.toString());
    }
}
