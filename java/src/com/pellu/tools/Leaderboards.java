package com.pellu.tools;

import java.io.IOException;
import java.io.Reader;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.Map;
import java.util.Properties;
import java.util.TreeMap;

/**
 * The player's best score per leaderboard, in "leaderboards.properties" beside the
 * desktop's settings file. The file is read on every use, so an edit made while the game
 * runs is seen; a broken file or entry is logged and counts as no score. Showing them
 * asks the host to lay them over the window ({@link #takeShowRequest()}, {@link #best}).
 */
public final class Leaderboards {
    /** What {@link #best} answers for a leaderboard without a score. */
    public static final int NO_SCORE = -1;

    private static final String FILE_NAME = "leaderboards.properties";
    private static boolean showRequested;

    private Leaderboards() {}

    static void report(String leaderboardId, int score) {
        if (leaderboardId == null) {
            Console.line("leaderboards: a score without a leaderboard id is dropped");
            return;
        }
        Map<String, Integer> best = read();
        Integer previous = best.get(leaderboardId);
        if (previous != null && previous >= score) return;
        best.put(leaderboardId, score);
        write(best);
    }

    static void show() {
        showRequested = true;
        Console.line("leaderboards: shown");
    }

    /** 1 once after each show (the host then lays the scores over the window), else 0. */
    public static int takeShowRequest() {
        int requested = showRequested ? 1 : 0;
        showRequested = false;
        return requested;
    }

    /** The best score kept for the leaderboard, or {@link #NO_SCORE}. */
    public static int best(String leaderboardId) {
        Integer score = leaderboardId != null ? read().get(leaderboardId) : null;
        return score != null ? score : NO_SCORE;
    }

    static void reset() {
        showRequested = false;
    }

    static Path file() {
        return DataDirectory.path().resolve(FILE_NAME);
    }

    private static Map<String, Integer> read() {
        Map<String, Integer> best = new TreeMap<>();
        Properties stored = new Properties();
        try (Reader in = Files.newBufferedReader(file(), StandardCharsets.UTF_8)) {
            stored.load(in);
        } catch (NoSuchFileException missing) {
            return best;
        } catch (IOException | IllegalArgumentException broken) {
            Console.line("leaderboards: cannot read " + file() + ": " + broken.getMessage());
            return best;
        }
        for (String id : stored.stringPropertyNames()) {
            try {
                best.put(id, Integer.parseInt(stored.getProperty(id).trim()));
            } catch (NumberFormatException broken) {
                Console.line("leaderboards: ignoring '" + id + "', its score is not a number");
            }
        }
        return best;
    }

    // Written beside the old file and moved over it, so a crash leaves one or the other.
    private static void write(Map<String, Integer> best) {
        Path target = file();
        Path temporary = target.resolveSibling(FILE_NAME + ".tmp");
        Properties stored = new Properties();
        best.forEach((id, score) -> stored.setProperty(id, Integer.toString(score)));
        try {
            Files.createDirectories(target.getParent());
            try (Writer out = Files.newBufferedWriter(temporary, StandardCharsets.UTF_8)) {
                stored.store(out, "Lumo Block Puzzle: best score per leaderboard");
            }
            Files.move(temporary, target, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
        } catch (IOException failed) {
            Console.line("leaderboards: cannot write " + target + ": " + failed.getMessage());
        }
    }

    /** Where the desktop keeps the player's files (the same place as the settings). */
    static final class DataDirectory {
        private DataDirectory() {}

        static Path path() {
            String chosen = System.getProperty("lumo.dataDir", "");
            if (!chosen.isEmpty()) return Paths.get(chosen);
            // Relative values are invalid for XDG variables and are ignored.
            String xdg = System.getenv("XDG_DATA_HOME");
            if (xdg != null && xdg.startsWith("/")) return Paths.get(xdg, "lumo");
            return Paths.get(System.getProperty("user.home"), ".local", "share", "lumo");
        }
    }
}
