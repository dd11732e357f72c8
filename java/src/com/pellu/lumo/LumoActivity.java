package com.pellu.lumo;

import com.pellu.tools.PelluJavaBridge;

/** The activity that hosts the game; on the desktop only its advertisement clicks remain. */
public final class LumoActivity {
    private static final LumoActivity instance = new LumoActivity();

    private LumoActivity() {}

    /** An advertisement was clicked; the game counts it at the next delivery. */
    public static void adClicked() {
        PelluJavaBridge.post(instance::CallClickAds);
    }

    public native void CallClickAds();
}
