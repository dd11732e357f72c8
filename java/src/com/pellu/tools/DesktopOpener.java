package com.pellu.tools;

import java.io.IOException;

/**
 * Hands an address to the desktop. The opener ("xdg-open", or -Dlumo.urlOpener=COMMAND,
 * empty for none) is started with the address as its one argument, never through a shell.
 * When it cannot be started the host says so in the window ({@link #takeFailure()}).
 */
public final class DesktopOpener {
    public static final int NO_FAILURE = 0;
    public static final int FAILED_PAGE = 1;
    public static final int FAILED_MAIL = 2;

    private static int failure = NO_FAILURE;

    private DesktopOpener() {}

    /** What no opener could be started for since the last take: a page, a mail or nothing. */
    public static int takeFailure() {
        int taken = failure;
        failure = NO_FAILURE;
        return taken;
    }

    static void reset() {
        failure = NO_FAILURE;
    }

    static void open(String address) {
        if (address == null || address.isEmpty()) return;
        // The opener would read a leading dash as one of its options.
        if (address.startsWith("-")) {
            Console.line("open: refusing an address that starts with '-'");
            return;
        }
        String opener = System.getProperty("lumo.urlOpener", "xdg-open");
        if (opener.isEmpty()) {
            Console.line("open: " + address);
            return;
        }
        try {
            Process process = new ProcessBuilder(opener, address)
                    .redirectOutput(ProcessBuilder.Redirect.DISCARD)
                    .redirectError(ProcessBuilder.Redirect.INHERIT)
                    .start();
            process.getOutputStream().close();
        } catch (IOException failed) {
            Console.line("open: cannot start " + opener + ": " + failed.getMessage());
            failure = address.startsWith("mailto:") ? FAILED_MAIL : FAILED_PAGE;
        }
    }
}
