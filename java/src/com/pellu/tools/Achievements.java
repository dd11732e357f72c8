package com.pellu.tools;

import java.util.Map;
import java.util.TreeMap;
import java.util.TreeSet;

/** Achievements of this session; the desktop has no game service to keep them. */
final class Achievements {
    private static final Map<String, Integer> steps = new TreeMap<>();
    private static final TreeSet<String> unlocked = new TreeSet<>();

    private Achievements() {}

    static void increment(String achievementId, int count) {
        if (achievementId == null || count <= 0) return;
        // Saturates: a step count near the top of the range must not wrap.
        steps.merge(achievementId, count, (a, b) -> (int) Math.min(Integer.MAX_VALUE, (long) a + b));
        Console.line("achievement " + achievementId + ": " + steps.get(achievementId) + " steps");
    }

    static void unlock(String achievementId) {
        if (achievementId == null) return;
        if (unlocked.add(achievementId)) Console.line("achievement " + achievementId + ": unlocked");
    }

    static void print() {
        if (steps.isEmpty() && unlocked.isEmpty()) {
            Console.line("achievements: none yet");
            return;
        }
        Console.line("achievements:");
        for (String id : unlocked) Console.line("  " + id + ": unlocked");
        steps.forEach((id, count) -> Console.line("  " + id + ": " + count + " steps"));
    }
}
