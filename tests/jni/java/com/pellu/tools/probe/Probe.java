package com.pellu.tools.probe;

/** Static methods the JNI tests call: one that throws, and one that keeps its string. */
public final class Probe {
    private static String kept;

    private Probe() {}

    public static void fail() {
        throw new IllegalStateException("probe failure");
    }

    public static int failWithInt() {
        throw new IllegalStateException("probe failure with int");
    }

    public static int keep(String text, int number) {
        kept = text;
        return number + 1;
    }

    public static String kept() {
        return kept;
    }
}
