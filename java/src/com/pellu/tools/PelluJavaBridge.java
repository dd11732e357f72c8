package com.pellu.tools;

import java.util.ArrayDeque;

/**
 * The way back into the native game. Its entry points must run on the game thread and
 * never inside a native call that is still on the stack, so everything is posted here and
 * delivered when the host calls {@link #deliverPending()} at the start of a frame.
 */
public final class PelluJavaBridge {
    static final int VIDEO_CLOSED = 1;
    static final int VIDEO_RESET = 4;
    static final int VIDEO_REWARDED = 5;

    private static final PelluJavaBridge instance = new PelluJavaBridge();
    private static final ArrayDeque<Runnable> pending = new ArrayDeque<>();

    private PelluJavaBridge() {}

    /** Queues a call of a native entry point for the next delivery. */
    public static void post(Runnable entry) {
        pending.add(entry);
    }

    static void postVideoEvent(int code) {
        post(() -> instance.callFunctionVideoEvent(code));
    }

    /** Asks the game to end, as the phone's system would. */
    public static void requestQuit() {
        post(instance::callFunctionQuit);
    }

    /**
     * Runs what was posted before this call, in order; what the game posts meanwhile waits
     * for the next delivery. Returns how many entries ran.
     */
    public static int deliverPending() {
        int count = pending.size();
        for (int i = 0; i < count; i++) {
            pending.poll().run();
        }
        return count;
    }

    static void discardPending() {
        pending.clear();
    }

    public native void callFunctionVideoEvent(int code);

    public native void callFunctionQuit();
}
