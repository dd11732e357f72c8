package com.pellu.tools;

/** The Java side's log lines, on standard error beside the host's. */
final class Console {
    private static final boolean QUIET = Boolean.getBoolean("lumo.java.quiet");

    private Console() {}

    static void line(String text) {
        if (!QUIET) System.err.println("java: " + text);
    }
}
