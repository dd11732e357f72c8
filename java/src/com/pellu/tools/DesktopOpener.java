package com.pellu.tools;

import java.io.IOException;

/**
 * Hands an address to the desktop. The opener ("xdg-open", or -Dlumo.urlOpener=COMMAND,
 * empty for none) is started with the address as its one argument, never through a shell.
 */
final class DesktopOpener {
    private DesktopOpener() {}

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
        }
    }
}
